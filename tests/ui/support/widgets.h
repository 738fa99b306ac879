#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

#include <stdexcept>
#include <string>

class QWidget;

namespace ui_test {

// The child of parent named name, as a user finds a control by its place on the screen.
// Throws (failing the test with the missing name) when there is none of that type.
template <class T> T* child(const QObject* parent, const QString& name)
{
    if (auto* found = parent->findChild<T*>(name))
        return found;
    throw std::runtime_error("no child named \"" + name.toStdString() + "\" of the expected type");
}

// Runs act from the event loop once pred holds, checking every interval_ms (0: every pass of the
// loop, for a point inside a wait that lasts only a few passes), and returns at once: for what
// happens while a dialog's exec() or a wait below the test's call runs the loop. When pred does
// not hold within timeout_ms the test fails saying `missing`, and give_up runs instead. The
// checks end early when `context` goes.
void act_when(std::function<bool()> pred, std::function<void()> act, const std::string& missing,
              std::function<void()> give_up = {}, QObject* context = nullptr, int timeout_ms = 5000,
              int interval_ms = 10);

// Runs action once on the next modal widget that becomes active (a dialog's exec(), a
// QMessageBox) and returns at once; the test then calls whatever opens the dialog. When
// none appears within timeout_ms the test fails.
void when_modal_shown(std::function<void(QWidget*)> action, int timeout_ms = 5000);

// Processes events until pred holds or timeout_ms passed; returns whether it holds.
bool wait_until(const std::function<bool()>& pred, int timeout_ms = 5000);

// A click, or a double-click, on the widget at `at` as the window system hands it over: queued
// for the widget's window and handled when the event loop next runs; when that is a wait's
// pass, the wait drops it. The widget must be shown.
void post_click(QWidget& widget, QPoint at);
void post_double_click(QWidget& widget, QPoint at);
// The second half of a double-click whose first click came earlier: the press that the window
// system reports as the double-click, and its release, handled at once.
void finish_double_click(QWidget& widget, QPoint at);

// Saves a picture of the widget as <name>.png in the build's screenshot folder and returns
// the file's path. Fails the test when the picture is blank or was not saved.
QString screenshot(QWidget& widget, const QString& name);

} // namespace ui_test
