#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace testserver {

// Whether the fields of the request's layout fill its body exactly: a body that ends inside a
// field, or that has bytes left over, means the sender and the server no longer agree on where
// packets begin. None for a code that is no request.
std::optional<bool> body_matches_layout(std::span<const std::uint8_t> packet);

} // namespace testserver
