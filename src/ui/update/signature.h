#pragma once

#include <string>
#include <string_view>

namespace ui {

// The public key this build accepts updates from, as 64 hex digits; empty when the build was
// given none, and then no update is accepted.
std::string_view update_public_key();

// True when signature is the detached Ed25519 signature of content by the holder of
// public_key_hex; false for any malformed key or signature.
bool signature_valid(std::string_view content, std::string_view signature, std::string_view public_key_hex);

} // namespace ui
