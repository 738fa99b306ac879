#pragma once

#include <string_view>

namespace update {

// The public key this build accepts updates from, as 64 hex digits; empty when the build was
// given none, and then no update is accepted.
std::string_view public_key_hex();

} // namespace update
