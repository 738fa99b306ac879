#pragma once

#include <functional>

namespace platform {

// The event loop's "process what is pending" step. The core waits without knowing which
// event loop runs; the program installs its loop's step here (tests install their own).
// Main thread only. Returns the step it replaces, so that a test can put it back.
std::function<void()> set_process_messages_hook(std::function<void()> hook);

// Runs the installed step once; nothing when none is installed.
void process_messages();

} // namespace platform
