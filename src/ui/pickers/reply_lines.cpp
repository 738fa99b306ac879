/*
 * Splits server replies into lines, and record lines into TAB-ended fields, dropping only the
 * empty piece that the final terminator leaves.
 */
#include "ui/pickers/reply_lines.h"

#include <QRegularExpression>

namespace ui {

QStringList reply_lines(const QString& text)
{
    static const QRegularExpression line_end(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(line_end);
    // "a\n\n" still keeps one empty line after "a".
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList record_fields(const QString& line)
{
    QStringList fields = line.split(QLatin1Char('\t'));
    if (line.endsWith(QLatin1Char('\t')))
        fields.removeLast();
    return fields;
}

} // namespace ui
