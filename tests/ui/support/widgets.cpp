/*
 * Event-loop helpers for the UI tests. act_when arms a QTimer owned by a context object; the timer
 * checks a predicate each tick and then either acts or fails. when_modal_shown uses it to catch
 * the next modal. wait_until instead pumps events in place until a predicate holds. The mouse
 * helpers post events to the top-level window or send them straight to the widget. screenshot
 * grabs a picture, checks it and replaces the file whole.
 */
#include "widgets.h"
#include "build_paths.h"
#include "poll_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <initializer_list>

namespace ui_test {

void act_when(std::function<bool()> pred, std::function<void()> act, const std::string& missing,
              std::function<void()> give_up, QObject* context, int timeout_ms, int interval_ms)
{
    // Without a context the timer hangs on qApp, so only the timer's own deleteLater ends it.
    if (!context)
        context = qApp;
    auto* poll = new QTimer(context);
    // Shared so every copy of the lambda sees one deadline, whose clock starts now and not at the
    // first tick.
    auto deadline = std::make_shared<QDeadlineTimer>(timeout_ms);
    QObject::connect(poll, &QTimer::timeout, context, [=] {
        const bool ready = pred();
        // pred is still checked on the tick that passes the deadline, so a state reached just in
        // time acts rather than failing.
        if (!ready && !deadline->hasExpired())
            return;
        // Stopping before act() means a nested loop inside act(), such as a dialog's exec(),
        // cannot fire this timer again and run act() twice. deleteLater defers the deletion
        // because this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        if (ready) {
            act();
            return;
        }
        // The failure is non-fatal; give_up can then end what is waiting, for example by rejecting
        // a dialog so that exec() returns.
        ADD_FAILURE() << missing;
        if (give_up)
            give_up();
    });
    poll->start(interval_ms);
}

void when_modal_shown(std::function<void(QWidget*)> action, int timeout_ms)
{
    // A QPointer turns null if that modal is deleted, and comparing against it keeps a modal
    // already up at the call from counting.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto shown = [before] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != before && modal->isVisible();
    };
    // There is no give_up and qApp is the context, so a modal that never appears only fails the
    // test.
    act_when(
        shown, [action] { action(QApplication::activeModalWidget()); },
        "no modal window appeared within " + std::to_string(timeout_ms) + " ms", {}, qApp, timeout_ms);
}

bool wait_until(const std::function<bool()>& pred, int timeout_ms)
{
    return test_support::poll_until(pred, std::chrono::milliseconds(timeout_ms), [] {
        // Between checks, events are processed for at most 10 ms and the thread sleeps 1 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    });
}

namespace {

// The events go to the window, as the window system's do, so that a window that a modal
// dialog blocks drops them as it would drop the user's.
void post_mouse(QWidget& widget, QPoint at, std::initializer_list<QEvent::Type> types)
{
    QWidget& top = *widget.window();
    QWindow* window = top.windowHandle();
    EXPECT_TRUE(window) << "the widget is not shown";
    if (!window)
        return;
    // Coordinates are mapped into the top-level window; for example, a widget at (20,30) in its
    // window with at (5,5) gives in_window (25,35).
    const QPointF in_window = widget.mapTo(&top, at);
    const QPointF global = widget.mapToGlobal(at);
    for (QEvent::Type type : types) {
        // Presses and double-clicks report the left button held, and releases report no button, as
        // the state after each event.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QCoreApplication::postEvent(window,
                                    new QMouseEvent(type, in_window, global, Qt::LeftButton, held, Qt::NoModifier));
    }
}

} // namespace

void post_click(QWidget& widget, QPoint at)
{
    post_mouse(widget, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

void post_double_click(QWidget& widget, QPoint at)
{
    // Press, release, double-click and release is the order in which the window system reports a
    // double-click.
    post_mouse(widget, at,
               {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                QEvent::MouseButtonRelease});
}

void finish_double_click(QWidget& widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Sent straight to the widget and not posted, so it is handled at once even inside a wait.
    QCoreApplication::sendEvent(&widget, &press);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, at);
}

namespace {

// A picture in which something was drawn: not one colour throughout.
bool has_content(const QImage& picture)
{
    // Every pixel is compared with the first, so a picture of a single colour counts as blank
    // whatever its size.
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

QString screenshot(QWidget& widget, const QString& name)
{
    QDir dir(QString::fromUtf8(build_paths::screenshot_dir));
    // mkpath(".") creates the folder and its parents when they are missing.
    EXPECT_TRUE(dir.mkpath(QStringLiteral("."))) << dir.path().toStdString();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const QImage picture = widget.grab().toImage();
    EXPECT_FALSE(picture.isNull()) << "nothing to take of " << name.toStdString();
    // With no picture nothing is written, yet the path is still returned.
    if (picture.isNull())
        return path;
    EXPECT_TRUE(has_content(picture)) << name.toStdString() << " is blank";
    // The same program may run twice at once (once per time zone): each picture replaces the
    // file whole, so neither ever reads the other's half-written one.
    QSaveFile file(path);
    // The chain stops at the first step that fails; without commit() the QSaveFile discards its
    // data and leaves the old file in place.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit())
        << "not saved: " << path.toStdString();
    // Reading the file back checks that it decodes to the same size.
    EXPECT_EQ(QImage(path).size(), picture.size()) << "not readable as saved: " << path.toStdString();
    return path;
}

} // namespace ui_test
