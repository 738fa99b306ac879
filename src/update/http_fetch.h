#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace update {

// Every request to the update server says who asks.
inline constexpr const char* update_user_agent = "Mozilla/3.0 (compatible; QOR Client)";

// What one fetch may cost.
struct HttpLimits {
    // The largest body taken; a larger one is refused as soon as it is announced or exceeded.
    std::size_t max_body = 0;
    // The whole fetch, from the name lookup to the last byte, ends after time_floor plus
    // time_per_mib for every MiB of the body (as announced, or as received when more).
    std::chrono::milliseconds time_floor{0};
    std::chrono::milliseconds time_per_mib{0};
    // A fetch that brings fewer than min_rate bytes a second over a whole slow_span has all but
    // stopped and is given up then, long before the time limit of a large announced body. The
    // time limits already ask for tens of KiB a second on average, so 1 KiB a second is no line
    // that could have finished in time; half a minute rides out a short stall of the line.
    std::size_t min_rate = 1024;
    std::chrono::milliseconds slow_span = std::chrono::seconds(30);
    // The clock the bounds above are measured by. The transfer library's own last-resort time
    // limit, at the bound of the largest body, keeps to the real one.
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
};

// The stages of a transfer that a progress window reports.
enum class HttpStatus {
    resolving,
    connecting,
    connected,
    // The fetch brought less than its minimum rate for a whole span and was given up.
    too_slow,
};

// Hears of a fetch's stages, on the thread that runs the fetch.
class HttpProgress {
public:
    virtual ~HttpProgress() = default;
    virtual void OnIdStatus(HttpStatus status) = 0;
    // The body begins; expected is its announced length, 0 when the server did not say.
    virtual void OnIdWorkBegin(std::int64_t expected) = 0;
    virtual void OnIdWork(std::int64_t count) = 0;
};

// GETs url on the calling thread and returns the whole body; none on any failure: no
// connection, a status other than 2xx, a body cut short or over the limit, the time limit
// passed, the line too slow, or `stop` (asked often while the fetch runs) saying so.
std::optional<std::string> http_fetch(const std::string& url, const HttpLimits& limits,
                                      HttpProgress* progress = nullptr, const std::function<bool()>& stop = {});

} // namespace update
