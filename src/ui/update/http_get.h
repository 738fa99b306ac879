#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// Every request to the update server says who asks.
inline constexpr const char* update_user_agent = "Mozilla/3.0 (compatible; QOR Client)";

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
// than 2xx, a body cut short. Blocks until done; `progress`, when given, hears of each stage.
std::optional<std::string> http_get(const std::string& url, HttpProgress* progress = nullptr);

} // namespace ui
