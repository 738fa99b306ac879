#pragma once

#include "platform/date_time.h"
#include "platform/event_hook.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
// Held, it stands still but for the test's moves, so that a check against a time the client
// noted cannot be overtaken by however long the machine took to get there.
class AdvancedClock {
public:
    AdvancedClock()
    {
        platform::set_clock([state = state_] {
            std::lock_guard lock(state->mutex);
            return state->base + static_cast<double>(state->ran_ms() + state->ahead_ms) / ms_per_day;
        });
    }
    ~AdvancedClock() { platform::set_clock({}); }
    AdvancedClock(const AdvancedClock&) = delete;
    AdvancedClock& operator=(const AdvancedClock&) = delete;

    void advance_s(int s) { advance_ms(std::int64_t{s} * 1000); }
    void advance_ms(std::int64_t ms)
    {
        std::lock_guard lock(state_->mutex);
        state_->ahead_ms += ms;
    }

    // Held, the clock moves only by advance; let go, it runs on from where it stood.
    void hold()
    {
        std::lock_guard lock(state_->mutex);
        state_->held_ms = state_->ran_ms();
    }
    void let_go()
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->held_ms)
            return;
        const std::int64_t held = *state_->held_ms;
        state_->held_ms.reset();
        state_->ahead_ms -= state_->ran_ms() - held;
    }

private:
    struct State {
        std::mutex mutex;
        platform::TDateTime base = platform::now();
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        std::int64_t ahead_ms = 0;
        std::optional<std::int64_t> held_ms;

        std::int64_t ran_ms() const
        {
            if (held_ms)
                return *held_ms;
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        }
    };

    // Shared with the clock function, which the server's and the sockets' threads call too.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace test_support
