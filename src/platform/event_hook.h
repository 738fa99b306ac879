#pragma once

#include <functional>

namespace platform {

// The event loop's "process what is pending" step. The core waits without knowing which
// event loop runs; the program installs its loop's step here (tests install their own).
// Main thread only. Returns the step it replaces, so that a test can put it back.
std::function<void()> set_process_messages_hook(std::function<void()> hook);

// Runs the installed step once; nothing when none is installed.
void process_messages();

// What the program does when a wait of the core begins and when it ends, for instance to show
// that it is busy. Main thread only. Returns the hooks they replace.
struct WaitHooks {
    std::function<void()> begin;
    std::function<void()> end;
};
WaitHooks set_wait_hooks(WaitHooks hooks);

// A wait of the core, from its first pass of the event loop to its last. Waits nest: a wait's
// pass may run a timer that waits in turn, or a dialog whose buttons wait; each one's begin
// and end are told, innermost inside outermost.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

} // namespace platform
