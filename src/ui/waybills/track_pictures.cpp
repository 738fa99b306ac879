/*
 * Draws the four timeline pieces once and keeps them in a function-local static. Each piece is a
 * 15-pixel-high white image painted with antialiasing. A bar is a green band 7 pixels high at y 4,
 * with a 3-pixel white gap cut at the given x. A node is a grey-outlined light disc 13 pixels
 * across.
 */
#include "ui/waybills/track_pictures.h"

#include <QPainter>

namespace ui {
namespace {

constexpr int picture_height = 15;
const QColor bar_colour(0, 156, 116);

void draw_bar(QPainter& p, int from, int to, int gap)
{
    p.fillRect(QRect(from, 4, to - from + 1, 7), bar_colour);
    // The gap is painted after the band, so it cuts the band in two.
    p.fillRect(QRect(gap, 4, 3, 7), Qt::white);
}

void draw_node(QPainter& p, int left)
{
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.setBrush(QColor(220, 220, 220));
    p.drawEllipse(QRectF(left + 1, 1, 13, 13));
}

template <class Draw> QImage picture(int width, Draw draw)
{
    QImage image(width, picture_height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

TrackPictures draw_pictures()
{
    // The images come in TrackPictures' member order: first 57 wide, middle 99, last 57, single
    // 15.
    return {
        picture(57,
                [](QPainter& p) {
                    draw_bar(p, 14, 54, 32);
                    draw_node(p, 0);
                }),
        picture(99,
                [](QPainter& p) {
                    draw_bar(p, 2, 41, 22);
                    draw_bar(p, 56, 96, 74);
                    // The node is drawn last so it covers the inner ends of both bars; it spans x
                    // 43 to 56.
                    draw_node(p, 42);
                }),
        picture(57,
                [](QPainter& p) {
                    draw_bar(p, 2, 41, 22);
                    draw_node(p, 42);
                }),
        picture(15, [](QPainter& p) { draw_node(p, 0); }),
    };
}

} // namespace

const TrackPictures& track_pictures()
{
    // Initialised on the first call; every later call returns the same images.
    static const TrackPictures pictures = draw_pictures();
    return pictures;
}

} // namespace ui
