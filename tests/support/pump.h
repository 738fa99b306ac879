#pragma once

#include "platform/thread.h"
#include "poll_until.h"

#include <chrono>
#include <thread>

namespace test_support {

// The test's main thread stands in for the event loop: it runs the socket thread's
// hand-overs until the condition holds.
template <class Pred> bool pump_until(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    return poll_until(pred, timeout, [] {
        if (!platform::check_synchronize())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

} // namespace test_support
