#include "ui/common/event_loop_bridge.h"

#include "platform/event_hook.h"
#include "platform/thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ui {

EventLoopBridge::EventLoopBridge()
{
    platform::set_process_messages_hook([] { QCoreApplication::processEvents(); });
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

} // namespace ui
