#include "ui/update/version_file.h"

#include "platform/text_split.h"
#include "ui/common/utf8_text.h"

#include <algorithm>

namespace ui {

VersionFile parse_version_file(const QString& text)
{
    const QStringList lines = to_qstrings(platform::split_lines(to_utf8(text)));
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
