#include "protocol/wire_text.h"

#include "platform/ansi.h"
#include "platform/ansi_kernels.h"
#include "platform/text.h"

#include <cstddef>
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

void put_texts(platform::ByteWriter& w, std::string_view all, std::span<const std::uint32_t> ends)
{
    constexpr std::size_t count_size = sizeof(std::uint16_t);
    // No text's GBK form is longer than its UTF-8 form, so one check of the room covers them
    // all; the writer's checks per text cost more than converting a short text.
    std::uint8_t* const out = w.room(ends.size() * count_size + all.size());
    std::uint32_t begin = 0;
    if (!out) {
        // Too little room for the UTF-8 forms, but the GBK forms may still fit.
        for (std::uint32_t end : ends) {
            put_text(w, all.substr(begin, end - begin));
            begin = end;
        }
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(all.data());
    std::uint8_t* p = out;
    for (std::uint32_t end : ends) {
        char* gbk = reinterpret_cast<char*>(p + count_size);
        std::size_t n =
            static_cast<std::size_t>(platform::ansi_kernels::utf8_to_ansi(text + begin, text + end, gbk) - gbk);
        begin = end;
        if (n > std::numeric_limits<std::uint16_t>::max())
            return w.fail();
        auto count = static_cast<std::uint16_t>(n);
        std::memcpy(p, &count, count_size);
        p += count_size + n;
    }
    w.skip(static_cast<std::size_t>(p - out));
}

char* get_texts(std::span<const std::uint8_t>& bytes, char* out, std::span<std::uint32_t> ends, std::uint32_t trimmed)
{
    constexpr std::size_t count_size = sizeof(std::uint16_t);
    const std::uint8_t* s = bytes.data();
    const std::uint8_t* const end = s + bytes.size();
    // One test per text, not one per count and one per text: the room for the first count is
    // tested here and each text must leave room for the next count. What follows the last text
    // is at least the route's count, so no well-formed packet is refused.
    if (end - s < static_cast<std::ptrdiff_t>(count_size))
        return nullptr;
    char* p = out;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        std::uint16_t n;
        std::memcpy(&n, s, count_size);
        s += count_size;
        if (end - s < static_cast<std::ptrdiff_t>(n + count_size))
            return nullptr;
        const std::uint8_t* first = s;
        const std::uint8_t* last = s + n;
        s = last;
        // Blank bytes stand for themselves in both code pages and never trail another byte,
        // so trimming the GBK bytes trims the text.
        if (trimmed >> i & 1) {
            while (first < last && *first <= 0x20)
                ++first;
            while (first < last && last[-1] <= 0x20)
                --last;
        }
        p = platform::ansi_kernels::ansi_to_utf8(first, last, p);
        ends[i] = static_cast<std::uint32_t>(p - out);
    }
    bytes = std::span(s, end);
    return p;
}

std::string get_text(platform::ByteReader& r)
{
    auto n = r.get<std::uint16_t>();
    return platform::ansi_to_utf8(r.get_view(n));
}

std::string fixed_field_text(const char* field, std::size_t size)
{
    return platform::ansi_to_utf8(platform::trim_blanks(std::string_view(field, size)));
}

} // namespace protocol
