#pragma once

#include "platform/date_time.h"
#include "platform/event_hook.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace test_support {

inline constexpr double ms_per_day = 86'400'000.0;

// Holds the core's clock at a time the test sets; restores the system clock when it goes.
class FixedClock {
public:
    explicit FixedClock(platform::TDateTime at)
        : now_(std::make_shared<std::atomic<double>>(at))
    {
        platform::set_clock([now = now_] { return now->load(); });
    }
    ~FixedClock() { platform::set_clock({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(platform::TDateTime at) { *now_ = at; }
    platform::TDateTime now() const { return *now_; }

private:
    // Shared with the clock function, which a socket thread may still call after this is gone.
    std::shared_ptr<std::atomic<double>> now_;
};

// Stops the clock and lets each pass of the event loop move it on by step_ms, so that a
// wait times out after a handful of passes instead of seconds; the passes process no events.
// A pass moves it only while may_step holds: a wait for an answer must not end before its
// request has gone out, which takes the socket thread real time. Restores the system clock and
// the event loop's step.
class SteppedClock {
public:
    explicit SteppedClock(std::int64_t step_ms)
        : SteppedClock(step_ms, [] { return true; })
    {
    }
    SteppedClock(std::int64_t step_ms, std::function<bool()> may_step)
    {
        auto offset = offset_ms_;
        platform::TDateTime base = platform::now();
        platform::set_clock([offset, base] { return base + static_cast<double>(offset->load()) / ms_per_day; });
        outer_step_ = platform::set_process_messages_hook([offset, step_ms, may_step = std::move(may_step)] {
            if (may_step())
                *offset += step_ms;
        });
    }
    ~SteppedClock()
    {
        platform::set_process_messages_hook(std::move(outer_step_));
        platform::set_clock({});
    }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    std::int64_t elapsed_ms() const { return *offset_ms_; }

private:
    // Shared with the clock function, which a socket thread may still call after this is gone.
    std::shared_ptr<std::atomic<std::int64_t>> offset_ms_ = std::make_shared<std::atomic<std::int64_t>>(0);
    std::function<void()> outer_step_;
};

// The core's clock, running, that the test can move ahead: the socket thread still sees
// time pass between packets while the screens see a long silence or a refresh come due.
class AdvancedClock {
public:
    AdvancedClock()
    {
        platform::set_clock([base = platform::now(), start = std::chrono::steady_clock::now(), ahead = ahead_ms_] {
            const auto ran =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return base + static_cast<double>(ran.count() + ahead->load()) / ms_per_day;
        });
    }
    ~AdvancedClock() { platform::set_clock({}); }
    AdvancedClock(const AdvancedClock&) = delete;
    AdvancedClock& operator=(const AdvancedClock&) = delete;

    void advance_s(int s) { *ahead_ms_ += s * 1000; }

private:
    // Shared with the clock function, which the server's and the sockets' threads call too.
    std::shared_ptr<std::atomic<std::int64_t>> ahead_ms_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

} // namespace test_support
