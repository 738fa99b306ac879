/*
 * Turns a waybill's status times into a timeline picture. status_track_lines gathers the events of
 * the waybill and its sub-waybills as "date time|event^station" lines, sorts them, and puts the
 * publishing line first. paint_status_track lays one track picture per line from left to right and
 * writes each line's four parts in rows under its node. status_track_width adds up the same
 * picture widths that paint_status_track advances by, plus the two margins.
 */
#include "ui/waybills/status_track.h"

#include "protocol/client_msg.h"
#include "ui/waybills/track_pictures.h"

#include <QCollator>
#include <QPainter>

#include <algorithm>

namespace ui {
namespace {

constexpr int track_left = 70;
constexpr int track_right_margin = 80;
constexpr int track_height = 74;
constexpr int picture_top = 5;
constexpr int text_top = 23;
constexpr int text_row_height = 13;
constexpr int text_half_width = 80;

// Status events at or after this date-time have happened; an unset time is 0.
constexpr platform::TDateTime first_valid_time = 1.0;

// A leg of a split is published before anything happens to it, so its own events come after
// its publishing; one dated no later is the split waybill's, carried along in a copy of it.
bool own_event(const protocol::TClientMsg& m, platform::TDateTime t)
{
    const bool leg = m.prior_msg_id() > 0;
    // A waybill whose prior id is 0 or negative is not a leg and keeps every set time. A leg keeps
    // only times strictly after its own publishing time. An unset time of 0 is always dropped.
    return t >= first_valid_time && (!leg || t > m.time());
}

void add_status_event(QStringList& lines, const protocol::TClientMsg& m, const char* event, std::string_view station,
                      platform::TDateTime t)
{
    // The line is the date-time text, "|", the event, "^" and the station.
    if (own_event(m, t))
        lines << date_time_text(t) + u'|' + QString::fromUtf8(event) + u'^' + QString::fromUtf8(station);
}

void add_msg_events(QStringList& lines, const protocol::TClientMsg& m)
{
    add_status_event(lines, m, "同意中转", m.station_to(), m.time_ready_for_tran());
    add_status_event(lines, m, "已收件", m.station_from(), m.time_pickup());
    add_status_event(lines, m, "已出发", m.station_from(), m.time_send());
    add_status_event(lines, m, "已到达", m.station_to(), m.time_arrive());
    add_status_event(lines, m, "已派件", m.station_to(), m.time_receive());
}

void draw_texts(QPainter& p, int centre, const QString& line)
{
    // Example: "D C|已到达^S" becomes the rows 已到达, S, D and C.
    auto [when, rest] = split_first(line, u'|');
    auto [event, station] = split_first(rest, u'^');
    auto [date, clock] = split_first(when, u' ');
    const QString rows[] = {event, station, date, clock};
    for (int row = 0; row < 4; ++row) {
        // Each row is a 160-pixel box centred on the node and 13 pixels tall; the rows start at y
        // 23, 36, 49 and 62.
        QRect box(centre - text_half_width, text_top + row * text_row_height, 2 * text_half_width, text_row_height);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, rows[row]);
    }
}

} // namespace

QString date_time_text(platform::TDateTime t)
{
    return QString::fromStdString(platform::date_time_text(t, "-"));
}

std::pair<QString, QString> split_first(const QString& text, QChar sep)
{
    auto at = text.indexOf(sep);
    if (at < 0)
        return {text, {}};
    return {text.left(at), text.mid(at + 1)};
}

QStringList status_track_lines(const protocol::TClientMsg& msg, std::span<const protocol::TClientMsg> sub_msg)
{
    QStringList lines;
    add_msg_events(lines, msg);
    for (const auto& sub : sub_msg)
        add_msg_events(lines, sub);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each line starts with a fixed-width "yyyy-MM-dd HH:mm:ss", so collating orders the lines by
    // time. The stable sort keeps equal times in the order they were added: the waybill's own
    // events first, then each sub-waybill's in turn.
    std::stable_sort(lines.begin(), lines.end(), collator);
    // The publishing line is added after the sort, so it always comes first whatever its time.
    lines.prepend(date_time_text(msg.time()) + QStringLiteral("|提交^") + QString::fromUtf8(msg.station_from()));
    return lines;
}

int status_track_width(qsizetype event_count)
{
    const auto& pic = track_pictures();
    int w = track_left;
    // Example: 3 events give 70 + 57 + 99 + 57 + 80 = 363 pixels. A single event counts first's
    // 57, so its width is 207.
    for (qsizetype i = 0; i < event_count; ++i) {
        if (i == 0)
            w += pic.first.width();
        else if (i == event_count - 1)
            w += pic.last.width();
        else
            w += pic.middle.width();
    }
    return w + track_right_margin;
}

QImage paint_status_track(const QStringList& lines, const QFont& font)
{
    const auto& pic = track_pictures();
    QImage image(status_track_width(lines.size()), track_height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    int x = track_left;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        int centre = 0;
        if (i == 0) {
            // A lone event draws the single picture but still advances by first's width, matching
            // status_track_width.
            p.drawImage(x, picture_top, lines.size() == 1 ? pic.single : pic.first);
            // The offsets put the text centre near the node: 6 pixels in from the left for first,
            // 6 pixels in from the right end for last, and half the width for middle.
            centre = x + 6;
            x += pic.first.width();
        } else if (i == lines.size() - 1) {
            p.drawImage(x, picture_top, pic.last);
            x += pic.last.width();
            centre = x - 6;
        } else {
            p.drawImage(x, picture_top, pic.middle);
            x += pic.middle.width();
            centre = x - pic.middle.width() / 2;
        }
        draw_texts(p, centre, lines[i]);
    }
    return image;
}

} // namespace ui
