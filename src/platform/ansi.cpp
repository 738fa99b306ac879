#include "platform/ansi.h"

#include "platform/ansi_kernels.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

// One converter per direction and thread: opening a converter costs far more than a short
// conversion, and iconv state must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // skip_bad(in) tells how many input bytes one unconvertible character occupies.
    template <class SkipBad> std::string convert(std::string_view in, const std::string& replacement, SkipBad skip_bad)
    {
        std::string out;
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        size_t src_left = in.size();
        size_t done = 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (src_left > 0) {
            char* dst = out.data() + done;
            size_t dst_left = out.size() - done;
            size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
            done = out.size() - dst_left;
            if (r != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else {
                // EILSEQ or EINVAL (a truncated sequence at the end): replace and go on.
                size_t n = std::min(src_left, std::max<size_t>(1, skip_bad(std::string_view(src, src_left))));
                src += n;
                src_left -= n;
                out.resize(std::max(out.size(), done + replacement.size() + src_left * 2 + 8));
                out.replace(done, replacement.size(), replacement);
                done += replacement.size();
            }
        }
        out.resize(done);
        return out;
    }

private:
    iconv_t cd_;
};

size_t utf8_sequence_length(std::string_view s)
{
    auto b = static_cast<unsigned char>(s[0]);
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // Stop at the first byte that cannot continue the sequence, so a broken sequence
    // never swallows the character after it.
    size_t i = 1;
    while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// The code point of the UTF-8 sequence at the start of s and the bytes it takes; no code
// point for a sequence that is broken, overlong or a surrogate.
std::pair<std::optional<char32_t>, std::size_t> decode_utf8(std::string_view s)
{
    auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = b >= 0xF5 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    std::size_t available = utf8_sequence_length(s);
    if (n == 0 || available < n)
        return {std::nullopt, available};
    char32_t cp = b & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i)
        cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {std::nullopt, n};
    return {cp, n};
}

} // namespace

namespace ansi_kernels {

std::uint32_t other_gbk(const unsigned char* s, const unsigned char* end)
{
    // The usual character, and the broken sequences of its form, which the table answers too.
    std::uint32_t three = end - s >= 3 ? s[0] | s[1] << 8 | s[2] << 16 : 0;
    if (three_byte_form(three))
        return 3u << 16 | gbk::from_three_bytes[three_byte_index(three) & 0xFFFF];
    auto [cp, length] = decode_utf8(std::string_view(reinterpret_cast<const char*>(s), end - s));
    std::uint16_t bytes = cp && *cp <= 0xFFFF ? gbk::from_unicode[*cp] : std::uint16_t{'?'};
    return static_cast<std::uint32_t>(length) << 16 | bytes;
}

} // namespace ansi_kernels

std::size_t utf8_to_ansi(std::string_view utf8, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    return static_cast<std::size_t>(ansi_kernels::utf8_to_ansi(s, s + utf8.size(), out) - out);
}

std::size_t ansi_length(std::string_view utf8)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = s + utf8.size();
    std::size_t n = 0;
    while (s < end) {
        if (*s < 0x80) {
            ++n;
            ++s;
        } else {
            std::uint32_t taken = ansi_kernels::other_gbk(s, end);
            n += ansi_kernels::gbk_size(static_cast<std::uint16_t>(taken));
            s += taken >> 16;
        }
    }
    return n;
}

std::string utf8_to_ansi(std::string_view utf8)
{
    std::string out(utf8.size(), '\0');
    out.resize(utf8_to_ansi(utf8, out.data()));
    return out;
}

std::size_t ansi_to_utf8(std::string_view ansi, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
    return static_cast<std::size_t>(ansi_kernels::ansi_to_utf8(s, s + ansi.size(), out) - out);
}

std::string ansi_to_utf8(std::string_view ansi)
{
    // Converted into a scratch area first, so that the text is not left holding three times
    // the room it needs; the area keeps its size, so its bytes are not cleared before each use.
    thread_local std::string scratch;
    if (scratch.size() < ansi.size() * 3)
        scratch.resize(ansi.size() * 3);
    return std::string(scratch.data(), ansi_to_utf8(ansi, scratch.data()));
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian)
{
    thread_local Converter le("UTF-8", "UTF-16LE");
    thread_local Converter be("UTF-8", "UTF-16BE");
    return (big_endian ? be : le).convert(bytes, "?", [](std::string_view) { return size_t{2}; });
}

std::string utf8_to_utf16(std::string_view utf8, bool big_endian)
{
    thread_local Converter le("UTF-16LE", "UTF-8");
    thread_local Converter be("UTF-16BE", "UTF-8");
    const std::string question = big_endian ? std::string("\0?", 2) : std::string("?\0", 2);
    return (big_endian ? be : le).convert(utf8, question, utf8_sequence_length);
}

} // namespace platform
