#pragma once

class QApplication;
class QFont;

namespace ui {

// The program's look: Fusion with a light palette, the screens' font (宋体 at 14 pixels,
// which falls back to an installed CJK font where 宋体 is missing), high-DPI aware.
void apply_look(QApplication& app);

// The font every screen is laid out for.
QFont screen_font();

} // namespace ui
