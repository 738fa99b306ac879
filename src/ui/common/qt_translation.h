#pragma once

class QCoreApplication;

namespace ui {

// Loads Qt's own Chinese texts (是, 否, 确定 and 取消 on the standard buttons, the edit
// fields' context menus) from Qt's translations folder, so that Qt's parts of a screen speak
// the screens' language whatever the desktop's. False when they are not installed: those
// parts then stay in English.
bool install_qt_translation(QCoreApplication& app);

} // namespace ui
