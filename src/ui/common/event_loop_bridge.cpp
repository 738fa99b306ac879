#include "ui/common/event_loop_bridge.h"

#include "platform/event_hook.h"
#include "platform/thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace {

// The event loop level at which a wait processes events now; none outside waits. A dialog
// opened inside a wait runs a loop of its own, a level deeper, and takes its input as usual.
std::optional<int> waiting_level;

int loop_level()
{
    return QThread::currentThread()->loopLevel();
}

} // namespace

// Qt keeps the window system's input queued while a wait runs; this holds back the input that
// reaches the program some other way (posted or sent by the program itself) and posts it again
// after the wait's pass, so that it too arrives once the wait is over, in its order.
class HeldInput final : public QObject {
public:
    void release()
    {
        for (auto& [receiver, event] : std::exchange(held_, {}))
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!event->isInputEvent() || waiting_level != loop_level())
            return false;
        held_.emplace_back(receiver, event->clone());
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

EventLoopBridge::EventLoopBridge()
    : held_(std::make_unique<HeldInput>())
{
    QCoreApplication::instance()->installEventFilter(held_.get());
    platform::set_process_messages_hook([held = held_.get()] {
        const std::optional<int> outer = std::exchange(waiting_level, loop_level());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        waiting_level = outer;
        held->release();
    });
    // Called on the socket thread: a queued call is the thread-safe way into the loop.
    platform::set_synchronize_wakeup([] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { platform::check_synchronize(); }, Qt::QueuedConnection);
    });
}

EventLoopBridge::~EventLoopBridge()
{
    platform::set_synchronize_wakeup(nullptr);
    platform::set_process_messages_hook(nullptr);
}

void deliver_held_input()
{
    if (waiting_level != loop_level())
        QCoreApplication::processEvents();
}

} // namespace ui
