#pragma once

class QEvent;
class QObject;
class QWidget;

namespace ui {

// Tells apart the user's input that reaches the program while a wait runs.

// Whether the event is the user acting on the program: a click, double-click, wheel, context
// menu, touch, key or shortcut, or the window manager closing a window. The pointer moving,
// entering or leaving acts on nothing.
bool acts(const QObject& receiver, const QEvent& event);

// The text field into which the event types text, when it is a key with printable text (no
// Return, Tab, Escape, and no Ctrl or Alt) or an input method's text for a field that takes
// text; null otherwise. A key that reaches a window goes to the window's focus.
QWidget* typed_into(QObject& receiver, const QEvent& event);

} // namespace ui
