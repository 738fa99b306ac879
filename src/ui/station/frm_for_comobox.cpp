/*
 * Frameless tool window that shows a combo box's items as a grid of cells under a title strip with
 * a close mark. PopupGridLayout::of computes the size, the cells and the mark, and popup_position
 * places the window by the combo box. A left press highlights a cell, and a release writes that
 * item to the combo box and closes the window. Leaving the window also closes it, and only one
 * popup lives at a time.
 */
#include "ui/station/frm_for_comobox.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace ui {
namespace {

// Tracks the one live popup. The QPointer goes null when that popup is deleted.
QPointer<TFrm_ForComobox> the_open_popup;

constexpr int close_mark_size = 16;
const QColor frame_pen(0xC0, 0xC0, 0xC0);
const QColor frame_fill(0xEF, 0xEF, 0xEF);
const QColor title_fill(0xA6, 0xCA, 0xF0);

void paint_close_mark(QPainter& p, const QRect& r)
{
    p.save();
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    p.drawLine(r.topLeft() + QPoint(4, 4), r.bottomRight() - QPoint(4, 4));
    p.drawLine(r.topRight() + QPoint(-4, 4), r.bottomLeft() + QPoint(4, -4));
    p.restore();
}

} // namespace

PopupGridLayout PopupGridLayout::of(int item_count, int col_count, int col_width)
{
    PopupGridLayout l;
    // Rounds up: 10 items in 4 columns give 9/4+1 = 3 rows. Zero items still give one row, because
    // -1/4 truncates to 0.
    const int rows = (item_count - 1) / col_count + 1;
    // Width is the columns plus two margins plus 2 px. With 4 columns of 60 px that is 240 +
    // 2×margin + 2.
    l.size = {col_width * col_count + margin + margin + 2, margin + title_height + row_height * rows + margin + 2};
    int x = margin;
    int y = margin + title_height;
    int col = 0;
    for (int i = 0; i < item_count; ++i) {
        // Neighbouring cells share their edge pixel.
        l.cells.emplace_back(QPoint(x, y), QPoint(x + col_width, y + row_height));
        // Cells fill row by row, wrapping to the next row after col_count cells.
        if (++col == col_count) {
            col = 0;
            x = margin;
            y += row_height;
        } else {
            x += col_width;
        }
    }
    // Sits at the right end of the title strip, 2 px from the edge, and is centred vertically in
    // it.
    const int left = l.size.width() - 2 - close_mark_size;
    const int top = (title_height - close_mark_size) / 2;
    l.close_mark = QRect(left, top, close_mark_size, close_mark_size);
    return l;
}

QPoint popup_position(const QRect& combo, QSize popup, QSize screen, bool show_on_combo_box)
{
    if (!show_on_combo_box)
        return {(screen.width() - popup.width()) / 2, (screen.height() - popup.height()) / 2};
    // Is placed 1 px below the combo box. If it runs off the right edge, the right edges are
    // aligned. If it runs off the bottom, it goes above the combo box, centred on it. For example,
    // a combo box at (100,1000) of 120×24, a popup of 200×150 and a 1920×1080 screen give
    // (60,850).
    QPoint at(combo.left(), combo.top() + combo.height() + 1);
    if (screen.width() < at.x() + popup.width())
        at.setX(combo.left() + combo.width() - popup.width());
    if (screen.height() < at.y() + popup.height())
        at = {(combo.left() + combo.left() + combo.width() - popup.width()) / 2, combo.top() - popup.height()};
    return at;
}

TFrm_ForComobox::TFrm_ForComobox(QComboBox* combo_box, const QString& title, int col_count, int col_width,
                                 bool show_on_combo_box)
    : QWidget(combo_box->window(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , ComboBox(combo_box)
    , ColCount(std::max(1, col_count))
    , ColWidth(col_width)
    , ShowOnComboBox(show_on_combo_box)
{
    // Every close() deletes the popup, which also nulls TForComobox's pointer and the_open_popup.
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing the popup does not take activation from the dialog.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(combo_box->font());
    // An empty title keeps msg's default.
    if (!title.isEmpty())
        msg = title;
    // Deletes the popup that is still open before this one takes its place. Deleting null does
    // nothing.
    delete the_open_popup.data();
    the_open_popup = this;
}

TFrm_ForComobox::~TFrm_ForComobox() = default;

TFrm_ForComobox* TFrm_ForComobox::open_popup()
{
    return the_open_popup.data();
}

void TFrm_ForComobox::show_list()
{
    if (!ComboBox)
        return;
    // Closes the combo box's own list in case it opened.
    ComboBox->hidePopup();
    QStringList list;
    // The items are copied afresh each time, so the grid shows the combo box's list as it is now.
    for (int i = 0; i < ComboBox->count(); ++i)
        list << ComboBox->itemText(i);
    addtext(list);
    show();
}

void TFrm_ForComobox::addtext(const QStringList& items)
{
    textList = items;
    // -1 means no cell is highlighted.
    downidx = -1;
    layout_ = PopupGridLayout::of(static_cast<int>(items.size()), ColCount, ColWidth);
    setFixedSize(layout_.size);
    // Uses the primary screen's size, with the combo box's position in global coordinates.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QRect combo(ComboBox->mapToGlobal(QPoint(0, 0)), ComboBox->size());
    move(popup_position(combo, layout_.size, screen, ShowOnComboBox));
}

void TFrm_ForComobox::settext(int index)
{
    // An index out of range reads as empty, and an empty item is never written.
    const QString text = textList.value(index);
    if (text.isEmpty() || !ComboBox)
        return;
    // An editable combo box takes the text itself. Otherwise the matching item is selected, and
    // findText's -1 leaves no item selected.
    if (ComboBox->isEditable())
        ComboBox->setCurrentText(text);
    else
        ComboBox->setCurrentIndex(ComboBox->findText(text));
}

int TFrm_ForComobox::item_at_pos(QPoint client_pos) const
{
    // Earlier cells win, so a shared edge pixel belongs to the cell before it.
    for (std::size_t i = 0; i < layout_.cells.size(); ++i)
        if (layout_.cells[i].contains(client_pos))
            return static_cast<int>(i);
    return -1;
}

void TFrm_ForComobox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.setPen(frame_pen);
    p.setBrush(frame_fill);
    p.drawRect(0, 0, w - 1, h - 1);

    const QRect title(0, 0, w, PopupGridLayout::title_height);
    p.fillRect(title, title_fill);
    p.drawLine(0, PopupGridLayout::title_height, w, PopupGridLayout::title_height);
    paint_close_mark(p, layout_.close_mark);
    p.setPen(Qt::black);
    p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, msg);

    const QRect area(QPoint(PopupGridLayout::margin, PopupGridLayout::margin + PopupGridLayout::title_height),
                     QPoint(w - 6, h - 6));
    p.fillRect(area, Qt::white);
    p.setPen(frame_pen);
    // Lines are drawn across the whole area whatever the item count, so unused cells in the last
    // row are also ruled.
    for (int y = area.top(); y <= area.bottom(); y += PopupGridLayout::row_height)
        p.drawLine(area.left(), y, area.right(), y);
    for (int x = area.left(); x <= area.right(); x += ColWidth)
        p.drawLine(x, area.top(), x, area.bottom());

    for (int i = 0; i < textList.size(); ++i) {
        // layout_ was built by addtext for the same item count, so every index has a cell.
        const QRect cell = layout_.cells[i];
        if (i == downidx) {
            p.fillRect(cell, palette().highlight());
            p.setPen(palette().highlightedText().color());
        } else {
            p.setPen(Qt::black);
        }
        p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, textList[i]);
    }
}

void TFrm_ForComobox::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (layout_.close_mark.contains(at)) {
        close();
        return;
    }
    downidx = item_at_pos(at);
    update();
    // A press outside every cell, in the title or the margins, closes the popup.
    if (downidx < 0)
        close();
}

// The choice ends the popup, but only once this handler has returned.
void TFrm_ForComobox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The cell under the release is the one chosen, not the one pressed. Dragging from one cell to
    // another picks the one released on.
    const int index = item_at_pos(event->position().toPoint());
    downidx = -1;
    if (index >= 0) {
        settext(index);
        update();
    }
    // Closes whether or not an item was chosen.
    close();
}

void TFrm_ForComobox::leaveEvent(QEvent*)
{
    // Moving the pointer out dismisses the popup and gives focus back to the combo box, if it
    // still exists.
    close();
    if (ComboBox)
        ComboBox->setFocus();
}

} // namespace ui
