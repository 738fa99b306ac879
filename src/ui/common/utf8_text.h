#pragma once

#include <QString>

#include <string>
#include <string_view>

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

} // namespace ui
