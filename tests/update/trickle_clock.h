#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace update_test {

// The clock a fetch is measured by when the pauses of a trickling server should be the test's
// and not the machine's. A ScriptedHttpServer paced by it passes each pause on this clock at
// once, and sends the next piece only once the fetch has read the time since the last: however
// slowly the machine runs, the fetch sees the pauses the test set and hardly any bytes early.
// Copies share one time.
class TrickleClock {
public:
    using Clock = std::chrono::steady_clock;

    TrickleClock();

    // For HttpLimits::clock.
    std::function<Clock::time_point()> reader() const;
    void advance(Clock::duration by);

    // For the server: a descriptor that polls readable once the time was read; forget_reads
    // makes it wait for the next read.
    int read_signal() const;
    void forget_reads();

private:
    struct State;
    // Shared with the readers, which a fetch may still hold after the test's copy is gone.
    std::shared_ptr<State> state_;
};

} // namespace update_test
