#include "ui/update/version_file.h"

#include <QRegularExpression>
#include <QStringList>

namespace ui {
namespace {

// A line break at the very end closes the last line; it does not open an empty one.
QStringList split_lines(const QString& text)
{
    static const QRegularExpression line_break(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(line_break);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

VersionFile parse_version_file(const QString& text)
{
    const QStringList lines = split_lines(text);
    if (lines.isEmpty())
        return {};
    const QString& first = lines.front();
    VersionFile file;
    file.latest = first.mid(std::max<qsizetype>(first.indexOf(QStringLiteral("20")), 0), 10);
    for (qsizetype i = 1; i < lines.size(); ++i)
        file.changes += lines[i] + QStringLiteral("\r\n");
    return file;
}

} // namespace ui
