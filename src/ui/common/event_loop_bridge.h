#pragma once

#include <memory>

namespace ui {

class HeldInput;

// Joins the core's waits and its socket thread to Qt's event loop. A wait in the core runs Qt's
// event processing without the user's input: timers, paints and the socket thread's hand-overs
// run, while a click or a key waits until the wait is over, so that no press is handled inside
// the wait of another. A hand-over queued by the socket thread wakes the loop, which then runs
// it. One lives in main() (and in the UI test main) for the whole run.
class EventLoopBridge {
public:
    EventLoopBridge();
    ~EventLoopBridge();
    EventLoopBridge(const EventLoopBridge&) = delete;
    EventLoopBridge& operator=(const EventLoopBridge&) = delete;

private:
    std::unique_ptr<HeldInput> held_;
};

// Hands the input that came during a wait to its widgets, for a handler that keeps its buttons
// off until then: a press made while its request waited lands on a disabled button. Inside a
// wait it does nothing.
void deliver_held_input();

} // namespace ui
