/*
 * Checks an update's detached Ed25519 signature against a hex public key with libsodium, and gives
 * the key this build was given.
 */
#include "ui/update/signature.h"

#include "ui/update/update_key.h"

#include <sodium.h>

namespace ui {

std::string_view update_public_key() { return update_key_hex; }

bool signature_valid(std::string_view content, std::string_view signature, std::string_view public_key_hex)
{
    // sodium_init must succeed before any other libsodium call. A signature of other than
    // crypto_sign_BYTES bytes, or a key of other than twice crypto_sign_PUBLICKEYBYTES hex digits,
    // is refused at once.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES ||
        public_key_hex.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    std::size_t key_size = 0;
    // With no ignored characters and no end pointer, every character must be a hex digit; key_size
    // confirms the whole key was filled.
    if (sodium_hex2bin(key, sizeof key, public_key_hex.data(), public_key_hex.size(), nullptr, &key_size,
                       nullptr) != 0 ||
        key_size != sizeof key)
        return false;
    // crypto_sign_verify_detached returns 0 only for a valid signature.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                                       key) == 0;
}

} // namespace ui
