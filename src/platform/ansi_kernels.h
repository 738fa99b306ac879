#pragma once

// The GBK conversion loops, inline so that the codec converts its eighteen short texts in one
// loop of its own: a call per text cost more than converting most of them. ansi.h holds the
// conversions for everyone else. The inlining is forced: left to itself the compiler kept the
// run loops as calls, which took the caller's positions through memory at every character.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

namespace gbk {
// Generated from the C library's converter when the program is built; tools/gen_gbk_tables.cpp
// describes the layout of the entries.
extern const std::uint32_t to_utf8[0x8000];
extern const std::uint16_t from_unicode[0x10000];
extern const std::uint16_t from_three_bytes[0x10000];
} // namespace gbk

namespace ansi_kernels {

// The GBK bytes, in store order, of the character at s, which starts with a byte of 0x80 or
// above, in the low 16 bits and the count of bytes the character takes above them: '?' for one
// that GBK cannot hold or a broken sequence. The rare way, out of line, and without a pointer
// to the caller's position, which would keep that in memory throughout the caller's loops.
std::uint32_t other_gbk(const unsigned char* s, const unsigned char* end);

// Copies the run of ASCII bytes at s, which GBK and UTF-8 write alike. Eight bytes are tested
// and stored at a time; the store may pass the end of the run because the output has room for
// at least one byte per input byte and what follows the run overwrites the rest.
[[gnu::always_inline]] inline void copy_ascii(const unsigned char*& s, const unsigned char* end, char*& p)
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

// A GBK character's bytes as other_gbk gives them: the second byte, when there is one, is a
// trail byte and so never 0.
[[gnu::always_inline]] inline std::size_t gbk_size(std::uint16_t bytes)
{
    return bytes > 0xFF ? 2 : 1;
}

// The index in gbk::from_three_bytes of the three-byte UTF-8 sequence in the low three bytes of
// bytes (the first lowest), and of a second one in bits 24-47 at bits 24-39.
[[gnu::always_inline]] inline std::uint64_t three_byte_index(std::uint64_t bytes)
{
    std::uint64_t payload = bytes & 0x3F3F0F3F3F0F;
    return payload ^ payload >> 6;
}

// Whether the low three bytes of bytes have the form of a three-byte UTF-8 sequence:
// 1110xxxx 10xxxxxx 10xxxxxx.
[[gnu::always_inline]] inline bool three_byte_form(std::uint32_t bytes)
{
    return (bytes & 0xC0C0F0) == 0x8080E0;
}

// Whether the low six bytes of bytes have the form of two three-byte UTF-8 sequences.
[[gnu::always_inline]] inline bool two_three_byte_forms(std::uint64_t bytes)
{
    return (bytes & 0xC0C0F0C0C0F0) == 0x8080E08080E0;
}

// The GBK form of a character that the run below takes: two bytes, so that it can be stored
// as one unit.
[[gnu::always_inline]] inline bool two_byte_gbk(std::uint16_t bytes)
{
    return gbk_size(bytes) == 2;
}

// Converts the run of three-byte sequences at s with a two-byte GBK form, which is most of a
// Chinese text, in a loop of its own: two characters per step while eight bytes can be read,
// then one per step. Any other character, an overlong sequence included, takes the general way.
[[gnu::always_inline]] inline void convert_three_byte_run(const unsigned char*& s, const unsigned char* end, char*& p)
{
    while (end - s >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, s, 8);
        if (!two_three_byte_forms(eight))
            break;
        std::uint64_t indices = three_byte_index(eight);
        std::uint16_t first = gbk::from_three_bytes[indices & 0xFFFF];
        std::uint16_t second = gbk::from_three_bytes[indices >> 24 & 0xFFFF];
        if (!two_byte_gbk(first) || !two_byte_gbk(second))
            break;
        std::uint32_t both = first | static_cast<std::uint32_t>(second) << 16;
        std::memcpy(p, &both, 4);
        p += 4;
        s += 6;
    }
    while (end - s >= 3) {
        std::uint32_t three = s[0] | s[1] << 8 | s[2] << 16;
        std::uint16_t bytes = gbk::from_three_bytes[three_byte_index(three) & 0xFFFF];
        if (!three_byte_form(three) || !two_byte_gbk(bytes))
            return;
        std::memcpy(p, &bytes, 2);
        p += 2;
        s += 3;
    }
}

// Converts the character at s, of 0x80 or above, that the run above leaves: a sequence of two
// or four bytes or a broken one. Stored byte by byte: a broken byte has room for one.
[[gnu::always_inline]] inline void convert_other_character(const unsigned char*& s, const unsigned char* end, char*& p)
{
    std::uint32_t taken = other_gbk(s, end);
    auto bytes = static_cast<std::uint16_t>(taken);
    s += taken >> 16;
    *p++ = static_cast<char>(bytes);
    if (gbk_size(bytes) == 2)
        *p++ = static_cast<char>(bytes >> 8);
}

// The table indices of the two-byte GBK characters in bytes, one per 16-bit lane (the first
// byte lowest), each of which must start with a byte of 0x80 or above: the first byte less
// 0x80 times 256 plus the second, in the same lanes.
[[gnu::always_inline]] inline std::uint64_t gbk_indices(std::uint64_t bytes)
{
    return (bytes & 0x007F007F007F007F) << 8 | (bytes >> 8 & 0x00FF00FF00FF00FF);
}

// An entry of a two-byte GBK character whose UTF-8 form has three bytes: every Chinese one. No
// other entry has all the bits of this one's top byte, so the entries of several characters
// are tested at once on the and of them.
[[gnu::always_inline]] inline bool pair_to_three(std::uint32_t entry)
{
    return (entry & 0xFF000000) == (2u << 28 | 3u << 24);
}

// Converts the run of two-byte GBK characters at s whose UTF-8 form has three bytes, which is
// most of a Chinese text, by one lookup each: four characters per step while eight bytes can be
// read, then two, then one per step. Four bytes are stored per character, since every GBK byte
// has room for three. The loops leave at any other character rather than moving by the counts the
// table gives: a branch is predicted, while an addition would make each lookup wait for the
// one before.
[[gnu::always_inline]] inline void convert_gbk_run(const unsigned char*& s, const unsigned char* end, char*& p)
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
    if (end - s >= 4) {
        std::uint32_t four;
        std::memcpy(&four, s, 4);
        std::uint64_t indices = gbk_indices(four);
        std::uint32_t first = gbk::to_utf8[indices & 0xFFFF];
        std::uint32_t second = gbk::to_utf8[indices >> 16];
        if ((four & 0x00800080) == 0x00800080 && pair_to_three(first & second)) {
            std::memcpy(p, &first, 4);
            std::memcpy(p + 3, &second, 4);
            p += 6;
            s += 4;
        }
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
[[gnu::always_inline]] inline void convert_gbk_character(const unsigned char*& s, const unsigned char* end, char*& p)
{
    unsigned trail = end - s > 1 ? s[1] : 0;
    std::uint32_t entry = gbk::to_utf8[(*s - 0x80u) << 8 | trail];
    std::memcpy(p, &entry, 3);
    p += entry >> 24 & 0xF;
    s += entry >> 28;
}

// The GBK form of the UTF-8 bytes from s to end, written at p, which must have room for one
// byte per byte of input; returns the end of what was written.
[[gnu::always_inline]] inline char* utf8_to_ansi(const unsigned char* s, const unsigned char* end, char* p)
{
    while (s < end) {
        if (*s < 0x80)
            copy_ascii(s, end, p);
        convert_three_byte_run(s, end, p);
        if (s < end && *s >= 0x80)
            convert_other_character(s, end, p);
    }
    return p;
}

// The UTF-8 form of the GBK bytes from s to end, written at p, which must have room for three
// bytes per byte of input; returns the end of what was written.
[[gnu::always_inline]] inline char* ansi_to_utf8(const unsigned char* s, const unsigned char* end, char* p)
{
    while (s < end) {
        if (*s < 0x80)
            copy_ascii(s, end, p);
        convert_gbk_run(s, end, p);
        if (s < end && *s >= 0x80)
            convert_gbk_character(s, end, p);
    }
    return p;
}

} // namespace ansi_kernels

} // namespace platform
