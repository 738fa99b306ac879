#pragma once

#include <chrono>

namespace test_support {

// Checks pred, running `between` (pump, process events or sleep) while it does not hold, until
// it holds or the timeout has passed; returns whether it holds. Every wait of the tests on a
// condition goes through this one deadline.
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
