#pragma once

#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

namespace update {

// A release is signed together with the version it is published as, so that neither an older
// signed program nor a version file naming another version passes as the release. The signature
// (64 bytes, the ".sig" file) is Ed25519ph, libsodium's multi-part crypto_sign, over the message
//     "QOR update\n" <version> "\n" <the program's bytes>
// where <version> is the version date of the version file's first line, "YYYY-MM-DD".

using SecretKey = std::array<unsigned char, crypto_sign_SECRETKEYBYTES>;

// The signature of the release; empty when version is no version date (see version_date.h).
std::string sign_release(std::string_view version, std::string_view program, const SecretKey& secret_key);

// True when signature is the release's by the holder of public_key_hex (64 hex digits); false
// for any malformed version, key or signature.
bool release_signature_valid(std::string_view version, std::string_view program, std::string_view signature,
                             std::string_view public_key_hex);

} // namespace update
