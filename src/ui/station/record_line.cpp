#include "ui/station/record_line.h"

#include <QRegularExpression>

namespace ui {

RecordLine::RecordLine(const QString& line)
    : fields_(line.split(QLatin1Char('\t')))
{
    // The TAB after the last field leaves an empty piece that is no field.
    if (!fields_.isEmpty() && fields_.back().isEmpty())
        fields_.removeLast();
}

QString RecordLine::field(int index) const
{
    return index >= 0 && index < fields_.size() ? fields_[index] : QString();
}

QString join_record(const QStringList& fields)
{
    QString line;
    for (const QString& f : fields)
        line += f + QLatin1Char('\t');
    return line;
}

QStringList reply_lines(const QString& reply)
{
    static const QRegularExpression line_end(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = reply.split(line_end);
    // A text list has no line after a final line end.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace ui
