#pragma once

#include "platform/date_time.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace ui_test {

// The core's clock, running, that the test can move ahead: the socket thread still sees
// time pass between packets while the screens see a long silence or a refresh come due.
class AdvancedClock {
public:
    AdvancedClock()
    {
        platform::set_clock([base = platform::now(), start = std::chrono::steady_clock::now(), ahead = ahead_ms_] {
            const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return base + static_cast<double>(ran.count() + ahead->load()) / 86'400'000.0;
        });
    }
    ~AdvancedClock() { platform::set_clock({}); }
    void advance_s(int s) { *ahead_ms_ += s * 1000; }

private:
    std::shared_ptr<std::atomic<std::int64_t>> ahead_ms_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

} // namespace ui_test
