#pragma once

#include <QString>

#include <string>

namespace ui {

// What the screens do with text a user typed: blanks and control characters (up to U+0020)
// are cut from both ends, and a number that cannot be read counts as 0.
QString trim_blanks(const QString& text);
// The trimmed text as the layers below the screens take it, in UTF-8.
std::string trimmed_utf8(const QString& text);
int whole_number_or_0(const QString& text);

} // namespace ui
