#pragma once

#include <memory>

namespace ui {

class InputDuringWait;

// Joins the core's waits and its socket thread to Qt's event loop. A wait in the core runs Qt's
// event processing: timers, paints and the socket thread's hand-overs run, while the user's
// acting input acts on nothing: a click, double-click, wheel, key or shortcut made during a
// wait is dropped, in every window, never handled inside the wait of another nor afterwards on
// what a reload put where it landed. Text typed into the focused field is kept and reaches it
// once the wait is over, in order. A dialog opened inside a wait runs a loop of its own and
// takes its input as usual. While a wait runs, the cursor says that the program is busy and
// the buttons of the live ActionsOff guards are off. A hand-over queued by the socket thread
// wakes the loop, which then runs it. One lives in main() (and in the UI test main) for the
// whole run.
class EventLoopBridge {
public:
    EventLoopBridge();
    ~EventLoopBridge();
    EventLoopBridge(const EventLoopBridge&) = delete;
    EventLoopBridge& operator=(const EventLoopBridge&) = delete;

private:
    std::unique_ptr<InputDuringWait> input_;
};

} // namespace ui
