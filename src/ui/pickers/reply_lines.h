#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// The lines of a server reply as a string list reads them: CR LF, LF or CR end a line, and
// the end of the last line makes no further empty line. An empty text has no line.
QStringList reply_lines(const QString& text);

// The fields of a record line, each of which is followed by a TAB: the TAB that ends the last
// field yields no further field; an empty field between two TABs stays an empty field.
QStringList record_fields(const QString& line);

} // namespace ui
