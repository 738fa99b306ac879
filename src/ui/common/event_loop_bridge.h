#pragma once

namespace ui {

// Joins the core's waits and its socket thread to Qt's event loop: a wait in the core runs
// QCoreApplication::processEvents(), and a hand-over queued by the socket thread wakes the
// loop, which then runs it. One lives in main() (and in the UI test main) for the whole run.
class EventLoopBridge {
public:
    EventLoopBridge();
    ~EventLoopBridge();
    EventLoopBridge(const EventLoopBridge&) = delete;
    EventLoopBridge& operator=(const EventLoopBridge&) = delete;
};

} // namespace ui
