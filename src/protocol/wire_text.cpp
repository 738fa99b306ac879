#include "protocol/wire_text.h"

#include "platform/ansi.h"
#include "platform/text.h"

#include <cstdint>
#include <limits>

namespace protocol {

void put_text(platform::ByteWriter& w, std::string_view utf8)
{
    std::string ansi = platform::utf8_to_ansi(utf8);
    if (ansi.size() > std::numeric_limits<std::uint16_t>::max()) {
        w.fail();
        return;
    }
    w.put(static_cast<std::uint16_t>(ansi.size()));
    w.put_bytes(ansi.data(), ansi.size());
}

std::string get_text(platform::ByteReader& r)
{
    auto n = r.get<std::uint16_t>();
    return platform::ansi_to_utf8(r.get_bytes(n));
}

std::string fixed_field_text(const char* field, std::size_t size)
{
    return platform::ansi_to_utf8(platform::trim_blanks(std::string_view(field, size)));
}

} // namespace protocol
