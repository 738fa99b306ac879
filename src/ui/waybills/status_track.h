#pragma once

#include "platform/date_time.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <span>
#include <utility>

namespace protocol {
class TClientMsg;
}

namespace ui {

// A date-time as the view shows it: "yyyy-MM-dd HH:mm:ss".
QString date_time_text(platform::TDateTime t);

// The text before the first sep and the text after it; the whole text and nothing when sep
// does not occur.
std::pair<QString, QString> split_first(const QString& text, QChar sep);

// The events of a waybill and of the waybills split from it, one line each,
// "date time|event^station": the publishing first, then every status reached, oldest first.
// A leg of a split (a waybill that names a prior one) shows only the events after its own
// publishing.
QStringList status_track_lines(const protocol::TClientMsg& msg, std::span<const protocol::TClientMsg> sub_msg);

// The timeline of the event lines: a node per event on a green track, its event, station,
// date and time written below it. 74 pixels high, as wide as the events need.
QImage paint_status_track(const QStringList& lines, const QFont& font);
int status_track_width(qsizetype event_count);

} // namespace ui
