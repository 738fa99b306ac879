#pragma once

#include <QString>

namespace ui {

// What the screens do with text a user typed: blanks and control characters (up to U+0020)
// are cut from both ends, and a number that cannot be read counts as 0.
QString trim_blanks(const QString& text);
int whole_number_or_0(const QString& text);

} // namespace ui
