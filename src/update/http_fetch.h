#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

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
};

// The stages of a transfer that a progress window reports.
enum class HttpStatus { resolving, connecting, connected };

class HttpProgress {
public:
    virtual ~HttpProgress() = default;
    virtual void OnIdStatus(HttpStatus status) = 0;
    // The body begins; expected is its announced length, 0 when the server did not say.
    virtual void OnIdWorkBegin(std::int64_t expected) = 0;
    virtual void OnIdWork(std::int64_t count) = 0;
};

// GETs url and returns the whole body; none on any failure: no connection, a status other
// than 2xx, a body cut short or over the limit, the time limit passed, `cancel` set, or the
// calling thread's event loops told to end (as when the program ends) before the body came. The
// transfer runs on a thread of its own while the calling thread's event loop goes on, so its
// windows stay responsive; `progress`, when given, hears of each stage on the calling thread.
std::optional<std::string> http_get(const std::string& url, const HttpLimits& limits, HttpProgress* progress = nullptr,
                                    const std::atomic<bool>* cancel = nullptr);

} // namespace ui
