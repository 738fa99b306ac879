/*
 * Keeps one time that is shared by every copy and moves only by advance, and counts each read of
 * that time in an eventfd. The fetch calls reader's function, which bumps the count and returns
 * start plus elapsed. The server polls read_signal, drains the count with forget_reads, and then
 * advances the time.
 */
#include "trickle_clock.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace update_test {

struct TrickleClock::State {
    State()
        : reads(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (reads < 0)
            throw std::runtime_error("no eventfd for the trickle clock");
    }
    ~State() { close(reads); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const Clock::time_point start = Clock::now();
    // The count is atomic because the fetch reads it on its own thread while the server's thread
    // advances it.
    std::atomic<Clock::rep> elapsed{0};
    // Counts the reads since the server last forgot them.
    int reads;
};

TrickleClock::TrickleClock()
    : state_(std::make_shared<State>())
{
}

std::function<TrickleClock::Clock::time_point()> TrickleClock::reader() const
{
    return [state = state_] {
        const std::uint64_t one = 1;
        // Only a counter at its limit refuses, and then the server is woken anyway.
        [[maybe_unused]] const auto written = write(state->reads, &one, sizeof one);
        return state->start + Clock::duration(state->elapsed.load());
    };
}

void TrickleClock::advance(Clock::duration by)
{
    state_->elapsed += by.count();
}

int TrickleClock::read_signal() const
{
    return state_->reads;
}

void TrickleClock::forget_reads()
{
    std::uint64_t count = 0;
    // A read of an eventfd without EFD_SEMAPHORE takes the whole count and zeroes it; being
    // nonblocking, it returns at once when the count is already 0.
    [[maybe_unused]] const auto taken = read(state_->reads, &count, sizeof count);
}

} // namespace update_test
