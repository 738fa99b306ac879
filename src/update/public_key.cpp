#include "ui/update/signature.h"

#include "ui/update/update_key.h"

namespace ui {

std::string_view update_public_key()
{
    return update_key_hex;
}

} // namespace ui
