#include "ui/common/event_loop_bridge.h"

#include "platform/event_hook.h"
#include "platform/thread.h"
#include "ui/common/actions_off.h"
#include "ui/common/input_during_wait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace {

// The event loop level at which a wait processes events now; none outside waits. A dialog
// opened inside a wait runs a loop of its own, a level deeper, and takes its input as usual.
std::optional<int> waiting_level;

// The waits begun and not ended yet, nested ones included.
int waits_running = 0;

int loop_level()
{
    return QThread::currentThread()->loopLevel();
}

void wait_begins()
{
    if (waits_running++ == 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ActionsOff::wait_begins();
}

void wait_ends()
{
    ActionsOff::wait_ends();
    if (--waits_running == 0)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

// A wait processes all events, the window system's input too, so that the input made during
// it is taken and dropped here: input left queued would reach its window after the wait. Text
// typed meanwhile is posted again after each pass, so that it reaches its field once the wait
// is over, in its order.
class InputDuringWait final : public QObject {
public:
    void release()
    {
        for (auto& [field, event] : std::exchange(kept_, {}))
            if (field)
                QCoreApplication::postEvent(field, event.release());
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Every event of the program passes here: outside a wait, the loop level is not asked.
        if (!waiting_level || *waiting_level != loop_level())
            return ends_a_dropped_double_click(*event);
        if (QWidget* field = typed_into(*receiver, *event)) {
            kept_.emplace_back(field, event->clone());
            return true;
        }
        if (!acts(*receiver, *event))
            return false;
        drop(*event);
        return true;
    }

private:
    // An accepted shortcut override keeps the key's shortcut from firing; an ignored close
    // tells the window system that the window stays.
    void drop(QEvent& event)
    {
        if (event.type() == QEvent::ShortcutOverride)
            event.accept();
        else if (event.type() == QEvent::Close)
            event.ignore();
        else if (event.type() == QEvent::MouseButtonPress)
            press_dropped_ = true;
    }

    // The window system makes a double-click of a press after the wait and the dropped one
    // before it; it stays a single click.
    bool ends_a_dropped_double_click(const QEvent& event)
    {
        if (event.type() == QEvent::MouseButtonRelease)
            press_dropped_ = false;
        return event.type() == QEvent::MouseButtonDblClick && press_dropped_;
    }

    std::vector<std::pair<QPointer<QWidget>, std::unique_ptr<QEvent>>> kept_;
    bool press_dropped_ = false;
};

EventLoopBridge::EventLoopBridge()
    : input_(std::make_unique<InputDuringWait>())
{
    QCoreApplication::instance()->installEventFilter(input_.get());
    platform::set_process_messages_hook([input = input_.get()] {
        const std::optional<int> outer = std::exchange(waiting_level, loop_level());
        QCoreApplication::processEvents();
        waiting_level = outer;
        input->release();
    });
    platform::set_wait_hooks({wait_begins, wait_ends});
    // Called on the socket thread: a queued call is the thread-safe way into the loop.
    platform::set_synchronize_wakeup([] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { platform::check_synchronize(); }, Qt::QueuedConnection);
    });
}

EventLoopBridge::~EventLoopBridge()
{
    platform::set_synchronize_wakeup(nullptr);
    platform::set_wait_hooks({});
    platform::set_process_messages_hook(nullptr);
}

} // namespace ui
