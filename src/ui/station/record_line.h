#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// One record of the server's data actions: fields each followed by a TAB. A line from the
// server may carry fewer fields than a screen expects; the missing ones read as empty.
class RecordLine {
public:
    RecordLine() = default;
    explicit RecordLine(const QString& line);

    QString field(int index) const;
    int size() const { return static_cast<int>(fields_.size()); }

private:
    QStringList fields_;
};

// The record line of these fields.
QString join_record(const QStringList& fields);

// The lines of a list reply; CR LF, LF and CR all end a line, and an empty text has none.
QStringList reply_lines(const QString& reply);

} // namespace ui
