/*
 * Hands out the key compiled in from update_key.h, unchanged.
 */
#include "update/public_key.h"

#include "update/update_key.h"

namespace update {

std::string_view public_key_hex()
{
    return update_key_hex;
}

} // namespace update
