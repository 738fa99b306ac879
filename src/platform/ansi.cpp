#include "platform/ansi.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <utility>

namespace platform {

namespace gbk {
// Generated from the C library's converter when the program is built.
extern const char16_t to_unicode[0x8000];
extern const std::uint16_t to_gbk[0x10000];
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

bool is_gbk_trail(char c)
{
    auto b = static_cast<unsigned char>(c);
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Writes a character of the Basic Multilingual Plane above ASCII as UTF-8.
char* put_utf8(char* p, char32_t cp)
{
    if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | cp >> 6);
    } else {
        *p++ = static_cast<char>(0xE0 | cp >> 12);
        *p++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    return p;
}


// The GBK code of the UTF-8 character at the start of s and the bytes it takes; 0 for a
// character that GBK cannot hold or a broken sequence.
inline std::pair<std::uint16_t, std::size_t> gbk_code(const unsigned char* s, const unsigned char* end)
{
    // The common case first: a well-formed sequence of two or three bytes, which is every
    // character GBK holds.
    auto continues = [&](std::ptrdiff_t i) { return i < end - s && (s[i] & 0xC0) == 0x80; };
    if (s[0] >= 0xE0 && s[0] < 0xF0 && continues(1) && continues(2)) {
        char32_t cp = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF))
            return {gbk::to_gbk[cp], 3};
    } else if (s[0] >= 0xC2 && s[0] < 0xE0 && continues(1)) {
        return {gbk::to_gbk[(s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu)], 2};
    }
    auto [cp, length] = decode_utf8(std::string_view(reinterpret_cast<const char*>(s), end - s));
    return {cp && *cp <= 0xFFFF ? gbk::to_gbk[*cp] : std::uint16_t{0}, length};
}

} // namespace

std::size_t utf8_to_ansi(std::string_view utf8, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = s + utf8.size();
    char* p = out;
    while (s < end) {
        if (*s < 0x80) {
            *p++ = static_cast<char>(*s++);
            continue;
        }
        auto [code, length] = gbk_code(s, end);
        if (code == 0) {
            *p++ = '?';
        } else if (code < 0x100) {
            *p++ = static_cast<char>(code);
        } else {
            *p++ = static_cast<char>(code >> 8);
            *p++ = static_cast<char>(code & 0xFF);
        }
        s += length;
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
            continue;
        }
        auto [code, length] = gbk_code(s, end);
        n += code >= 0x100 ? 2 : 1;
        s += length;
    }
    return n;
}

std::string utf8_to_ansi(std::string_view utf8)
{
    std::string out(utf8.size(), '\0');
    out.resize(utf8_to_ansi(utf8, out.data()));
    return out;
}

void append_ansi_as_utf8(std::string_view ansi, std::string& out)
{
    // No byte becomes more than three UTF-8 bytes.
    const std::size_t start = out.size();
    out.resize(start + ansi.size() * 3);
    const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
    const auto* end = s + ansi.size();
    char* p = out.data() + start;
    while (s < end) {
        if (*s < 0x80) {
            *p++ = static_cast<char>(*s++);
            continue;
        }
        // A lead byte with a valid trail byte is one character, known or not, so that an
        // unknown one never pulls the decoding out of step with the characters after it.
        bool pair = *s >= 0x81 && *s <= 0xFE && end - s > 1 && is_gbk_trail(static_cast<char>(s[1]));
        char16_t c = gbk::to_unicode[(*s - 0x80) << 8 | (pair ? s[1] : 0)]; // a lone byte stands at trail 0
        if (c != 0)
            p = put_utf8(p, c);
        else
            *p++ = '?';
        s += pair ? 2 : 1;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void ansi_to_utf8(std::string_view ansi, std::string& out)
{
    // Converted into a scratch area first, so that out is not left holding three times the
    // room it needs.
    thread_local std::string scratch;
    scratch.clear();
    append_ansi_as_utf8(ansi, scratch);
    out.assign(scratch);
}

std::string ansi_to_utf8(std::string_view ansi)
{
    std::string out;
    ansi_to_utf8(ansi, out);
    return out;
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
