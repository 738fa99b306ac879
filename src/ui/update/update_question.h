#pragma once

#include "update/version_file.h"

#include <string>

namespace ui {

// Asks "确认" whether to update from the current version to the one offered, showing the
// changes it brings. A version file may hold 64 KiB of them, in thousands of lines or one very
// long one: they are shown in a scrolled area of a fixed size, so the question and its buttons
// stay on the screen. True when OK was pressed. Scripted message boxes receive the whole
// question as one text.
bool confirm_upgrade(const std::string& current, const update::VersionFile& offered);

} // namespace ui
