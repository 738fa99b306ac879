#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Below the screens every text is a UTF-8 std::string; these are the two ways across.
inline QString to_qstring(std::string_view s)
{
    return QString::fromUtf8(s);
}

inline std::string to_utf8(const QString& s)
{
    return s.toStdString();
}

inline QStringList to_qstrings(const std::vector<std::string>& texts)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& s : texts)
        out.append(to_qstring(s));
    return out;
}

inline std::vector<std::string> to_utf8(const QStringList& texts)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(texts.size()));
    for (const auto& s : texts)
        out.push_back(to_utf8(s));
    return out;
}

} // namespace ui
