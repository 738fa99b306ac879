#include "platform/ansi.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <utility>

namespace platform {

namespace gbk {
// Generated from the C library's converter when the program is built; tools/gen_gbk_tables.cpp
// describes the layout of the entries.
extern const std::uint32_t to_utf8[0x8000];
extern const std::uint16_t from_unicode[0x10000];
} // namespace gbk

namespace {

// One converter per direction and thread: opening a converter costs far more than a short
// conversion, and iconv state must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // skip_bad(in) tells how many input bytes one unconvertible character occupies.
    template <class SkipBad>
    std::string convert(std::string_view in, const std::string& replacement, SkipBad skip_bad)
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

// Copies the run of ASCII bytes at s, which GBK and UTF-8 write alike. Eight bytes are tested
// and stored at a time; the store may pass the end of the run because the output has room for
// at least one byte per input byte and what follows the run overwrites the rest.
inline void copy_ascii(const unsigned char*& s, const unsigned char* end, char*& p)
{
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    while (end - s >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s, 8);
        std::memcpy(p, &word, 8);
        if (std::uint64_t high = word & high_bits) {
            int ascii = std::countr_zero(high) / 8;
            s += ascii;
            p += ascii;
            return;
        }
        s += 8;
        p += 8;
    }
    while (s < end && *s < 0x80)
        *p++ = static_cast<char>(*s++);
}

// The code point of the well-formed, not overlong three-byte UTF-8 sequence in the low three
// bytes of bytes (the first lowest): the form of every Chinese character, read with a few mask
// tests instead of the general decoder. 0 for anything else.
inline char32_t three_byte_code_point(std::uint32_t bytes)
{
    char32_t cp = (bytes & 0x0F) << 12 | (bytes & 0x3F00) >> 2 | (bytes >> 16 & 0x3F);
    bool well_formed = (bytes & 0xC0C0F0) == 0x8080E0; // 1110xxxx 10xxxxxx 10xxxxxx
    return well_formed && cp >= 0x800 ? cp : 0;
}

// The GBK bytes, in store order, of the character at s, which starts with a byte of 0x80 or
// above, and s moved past the character: '?' for one that GBK cannot hold or a broken sequence.
inline std::uint16_t take_gbk(const unsigned char*& s, const unsigned char* end)
{
    char32_t cp3 = end - s >= 3 ? three_byte_code_point(s[0] | s[1] << 8 | s[2] << 16) : 0;
    if (cp3 != 0) {
        s += 3;
        return gbk::from_unicode[cp3];
    }
    auto [cp, length] = decode_utf8(std::string_view(reinterpret_cast<const char*>(s), end - s));
    s += length;
    return cp && *cp <= 0xFFFF ? gbk::from_unicode[*cp] : std::uint16_t{'?'};
}

// A GBK character's bytes as take_gbk gives them: the second byte, when there is one, is a
// trail byte and so never 0.
inline std::size_t gbk_size(std::uint16_t bytes)
{
    return bytes > 0xFF ? 2 : 1;
}

// The code points of two well-formed three-byte sequences in the low six bytes of bytes, the
// first in bits 0-15 and the second in bits 24-39: three_byte_code_point for both at once.
inline std::uint64_t two_code_points(std::uint64_t bytes)
{
    return (bytes & 0x0F00000F) << 12 | (bytes >> 2 & 0xFC0000FC0) | (bytes >> 16 & 0x3F00003F);
}

// The GBK form of a character that the run below takes: two bytes, so that it can be stored
// as one unit.
inline bool two_byte_gbk(std::uint16_t bytes)
{
    return gbk_size(bytes) == 2;
}

// Converts the run of three-byte sequences at s with a two-byte GBK form, which is most of a
// Chinese text, in a loop of its own: two characters per step while eight bytes can be read,
// then one per step. Any other character takes the general way.
inline void convert_three_byte_run(const unsigned char*& s, const unsigned char* end, char*& p)
{
    while (end - s >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, s, 8);
        std::uint64_t both = two_code_points(eight);
        char32_t first = both & 0xFFFF;
        char32_t second = both >> 24 & 0xFFFF;
        if ((eight & 0xC0C0F0C0C0F0) != 0x8080E08080E0 || first < 0x800 || second < 0x800)
            break;
        std::uint16_t first_bytes = gbk::from_unicode[first];
        std::uint16_t second_bytes = gbk::from_unicode[second];
        if (!two_byte_gbk(first_bytes) || !two_byte_gbk(second_bytes))
            break;
        std::memcpy(p, &first_bytes, 2);
        std::memcpy(p + 2, &second_bytes, 2);
        p += 4;
        s += 6;
    }
    while (end - s >= 3) {
        char32_t cp = three_byte_code_point(s[0] | s[1] << 8 | s[2] << 16);
        std::uint16_t bytes = gbk::from_unicode[cp];
        if (cp == 0 || !two_byte_gbk(bytes))
            return;
        std::memcpy(p, &bytes, 2);
        p += 2;
        s += 3;
    }
}

// Converts the character at s, of 0x80 or above, that the run above leaves: a sequence of two
// or four bytes or a broken one. Stored byte by byte: a broken byte has room for one.
inline void convert_other_character(const unsigned char*& s, const unsigned char* end, char*& p)
{
    std::uint16_t bytes = take_gbk(s, end);
    *p++ = static_cast<char>(bytes);
    if (gbk_size(bytes) == 2)
        *p++ = static_cast<char>(bytes >> 8);
}

// The table indices of the two-byte GBK characters in bytes, one per 16-bit lane (the first
// byte lowest), each of which must start with a byte of 0x80 or above: the first byte less
// 0x80 times 256 plus the second, in the same lanes.
inline std::uint64_t gbk_indices(std::uint64_t bytes)
{
    return (bytes & 0x007F007F007F007F) << 8 | (bytes >> 8 & 0x00FF00FF00FF00FF);
}

// An entry of a two-byte GBK character whose UTF-8 form has three bytes: every Chinese one. No
// other entry has all the bits of this one's top byte, so the entries of several characters
// are tested at once on the and of them.
inline bool pair_to_three(std::uint32_t entry)
{
    return (entry & 0xFF000000) == (2u << 28 | 3u << 24);
}

// Converts the run of two-byte GBK characters at s whose UTF-8 form has three bytes, which is
// most of a Chinese text, by one lookup each: four characters per step while eight bytes can be
// read, then one per step. Four bytes are stored per character, since every GBK byte has room
// for three. The loops leave at any other character rather than moving by the counts the
// table gives: a branch is predicted, while an addition would make each lookup wait for the
// one before.
inline void convert_gbk_run(const unsigned char*& s, const unsigned char* end, char*& p)
{
    while (end - s >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, s, 8);
        if ((eight & 0x0080008000800080) != 0x0080008000800080)
            break;
        std::uint64_t indices = gbk_indices(eight);
        std::uint32_t first = gbk::to_utf8[indices & 0xFFFF];
        std::uint32_t second = gbk::to_utf8[indices >> 16 & 0xFFFF];
        std::uint32_t third = gbk::to_utf8[indices >> 32 & 0xFFFF];
        std::uint32_t fourth = gbk::to_utf8[indices >> 48];
        if (!pair_to_three(first & second & third & fourth))
            break;
        std::memcpy(p, &first, 4);
        std::memcpy(p + 3, &second, 4);
        std::memcpy(p + 6, &third, 4);
        std::memcpy(p + 9, &fourth, 4);
        p += 12;
        s += 8;
    }
    while (end - s >= 2 && *s >= 0x80) {
        std::uint32_t entry = gbk::to_utf8[gbk_indices(s[0] | s[1] << 8)];
        if (!pair_to_three(entry))
            return;
        std::memcpy(p, &entry, 4);
        p += 3;
        s += 2;
    }
}

// Converts the character at s, of 0x80 or above, that the run above leaves. A byte at the very
// end looks up trail 0, which makes it stand alone.
inline void convert_gbk_character(const unsigned char*& s, const unsigned char* end, char*& p)
{
    unsigned trail = end - s > 1 ? s[1] : 0;
    std::uint32_t entry = gbk::to_utf8[(*s - 0x80u) << 8 | trail];
    std::memcpy(p, &entry, 3);
    p += entry >> 24 & 0xF;
    s += entry >> 28;
}

} // namespace

std::size_t utf8_to_ansi(std::string_view utf8, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = s + utf8.size();
    char* p = out;
    while (s < end) {
        if (*s < 0x80)
            copy_ascii(s, end, p);
        convert_three_byte_run(s, end, p);
        if (s < end && *s >= 0x80)
            convert_other_character(s, end, p);
    }
    return static_cast<std::size_t>(p - out);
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
            n += gbk_size(take_gbk(s, end));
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
    const auto* end = s + ansi.size();
    char* p = out;
    while (s < end) {
        if (*s < 0x80)
            copy_ascii(s, end, p);
        convert_gbk_run(s, end, p);
        if (s < end && *s >= 0x80)
            convert_gbk_character(s, end, p);
    }
    return static_cast<std::size_t>(p - out);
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
