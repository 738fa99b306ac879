#include "protocol/wire_text.h"

#include "platform/ansi.h"
#include "platform/text.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace protocol {

void put_text(platform::ByteWriter& w, std::string_view utf8)
{
    constexpr std::size_t count_size = sizeof(std::uint16_t);
    std::uint8_t* out = w.room(count_size + utf8.size());
    if (!out) {
        // Too little room for the UTF-8 length, but the GBK form may still fit.
        std::string ansi = platform::utf8_to_ansi(utf8);
        if (ansi.size() > std::numeric_limits<std::uint16_t>::max())
            return w.fail();
        w.put(static_cast<std::uint16_t>(ansi.size()));
        w.put_bytes(ansi.data(), ansi.size());
        return;
    }
    // Converted straight into the packet, behind room for the count.
    std::size_t n = platform::utf8_to_ansi(utf8, reinterpret_cast<char*>(out + count_size));
    if (n > std::numeric_limits<std::uint16_t>::max())
        return w.fail();
    auto count = static_cast<std::uint16_t>(n);
    std::memcpy(out, &count, count_size);
    w.skip(count_size + n);
}

void get_text(platform::ByteReader& r, std::string& out)
{
    auto n = r.get<std::uint16_t>();
    platform::ansi_to_utf8(r.get_view(n), out);
}

char* get_text(platform::ByteReader& r, char* out)
{
    auto n = r.get<std::uint16_t>();
    return out + platform::ansi_to_utf8(r.get_view(n), out);
}

std::string get_text(platform::ByteReader& r)
{
    std::string text;
    get_text(r, text);
    return text;
}

std::string fixed_field_text(const char* field, std::size_t size)
{
    return platform::ansi_to_utf8(platform::trim_blanks(std::string_view(field, size)));
}

} // namespace protocol
