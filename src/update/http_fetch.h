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
};

// The stages of a transfer that a progress window reports.
enum class HttpStatus { resolving, connecting, connected };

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
// passed, or `stop` (asked often while the fetch runs) saying so.
std::optional<std::string> http_fetch(const std::string& url, const HttpLimits& limits,
                                      HttpProgress* progress = nullptr, const std::function<bool()>& stop = {});

} // namespace update
