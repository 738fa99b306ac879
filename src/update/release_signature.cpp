/*
 * Signs and checks releases with one shared message builder, so that signer and verifier feed
 * libsodium's multi-part Ed25519ph state the same bytes in the same order. Both entry points first
 * initialise libsodium and refuse any version that is not a version date.
 */
#include "update/release_signature.h"

#include "update/version_date.h"

namespace update {
namespace {

constexpr std::string_view context = "QOR update\n";

const unsigned char* bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Feeds the context, the version, a newline and the program, always in this order; changing the
// order or the context text would make every existing signature fail.
crypto_sign_state message_state(std::string_view version, std::string_view program)
{
    crypto_sign_state state;
    crypto_sign_init(&state);
    for (std::string_view part : {context, version, std::string_view("\n"), program})
        crypto_sign_update(&state, bytes(part), part.size());
    return state;
}

} // namespace

std::string sign_release(std::string_view version, std::string_view program, const SecretKey& secret_key)
{
    if (sodium_init() < 0 || !is_version_date(version))
        return {};
    auto state = message_state(version, program);
    // Sized to crypto_sign_BYTES in advance, so the optional length output of final_create is not
    // needed.
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr, secret_key.data());
    return signature;
}

bool release_signature_valid(std::string_view version, std::string_view program, std::string_view signature,
                             std::string_view public_key_hex)
{
    if (sodium_init() < 0 || !is_version_date(version) || signature.size() != crypto_sign_BYTES ||
        public_key_hex.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    std::size_t key_size = 0;
    // Accepts only an exact decode: hex2bin fails on a non-hex digit, and key_size must reach the
    // full key length.
    if (sodium_hex2bin(key, sizeof key, public_key_hex.data(), public_key_hex.size(), nullptr, &key_size, nullptr) !=
            0 ||
        key_size != sizeof key)
        return false;
    auto state = message_state(version, program);
    return crypto_sign_final_verify(&state, bytes(signature), key) == 0;
}

} // namespace update
