#pragma once

#include <chrono>

namespace test_support {

// Checks pred, running `between` (pump, process events or sleep) while it does not hold, until
// it holds or the timeout has passed; returns whether it holds. The one deadline loop of every
// wait that holds the test's thread on a condition.
template <class Pred, class Between> bool poll_until(Pred&& pred, std::chrono::milliseconds timeout, Between&& between)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        between();
    }
    return true;
}

} // namespace test_support
