#include "platform/ansi.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <optional>

using platform::ansi_to_utf8;
using platform::utf8_to_ansi;

TEST(Ansi, ChineseTextRoundTripsThroughGbk)
{
    const std::string utf8 = "北京市朝阳区 A-12 号（货运站）";
    std::string gbk = utf8_to_ansi(utf8);
    EXPECT_EQ(gbk.substr(0, 6), "\xB1\xB1\xBE\xA9\xCA\xD0"); // 北京市
    EXPECT_EQ(ansi_to_utf8(gbk), utf8);
}

TEST(Ansi, UnrepresentableAndInvalidBecomeQuestionMarks)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case to_gbk[] = {
        {"a😀b", "a?b"},      // no GBK form
        {"x\xE4\xB8", "x?"}, // truncated UTF-8 at the end
        {"\xFF"
         "c",
         "?c"}, // a byte that starts no UTF-8 sequence
    };
    for (const auto& c : to_gbk)
        EXPECT_EQ(utf8_to_ansi(c.in), c.out) << c.in;

    EXPECT_EQ(ansi_to_utf8("\xB1"), "?"); // lead byte without its trail byte
    EXPECT_EQ(ansi_to_utf8("\xFF"
                           "ab"),
              "?ab"); // not a GBK byte
}

TEST(Ansi, Utf16BothByteOrders)
{
    const std::string utf8 = "站点=上海";
    for (bool big_endian : {false, true})
        EXPECT_EQ(platform::utf16_to_utf8(platform::utf8_to_utf16(utf8, big_endian), big_endian), utf8);
    EXPECT_EQ(platform::utf8_to_utf16("A", false), std::string("A\0", 2));
    EXPECT_EQ(platform::utf8_to_utf16("A", true), std::string("\0A", 2));
}

namespace {

// The C library's converter, one character at a time: the reference the tables come from.
std::optional<std::string> iconv_one(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    std::string out(8, '\0');
    char* src = const_cast<char*>(in.data());
    char* dst = out.data();
    std::size_t src_left = in.size();
    std::size_t dst_left = out.size();
    bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1) && src_left == 0;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - dst_left);
    return out;
}

std::string utf8_of(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The user-defined areas of code page 936, which the system converter leaves out.
bool user_defined(unsigned lead, unsigned trail)
{
    return (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1) || (lead >= 0xF8 && lead <= 0xFE && trail >= 0xA1) ||
           (lead >= 0xA1 && lead <= 0xA7 && trail <= 0xA0);
}

bool private_use(char32_t cp)
{
    return cp >= 0xE000 && cp <= 0xF8FF;
}

void for_each_pair(auto check)
{
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F)
                check(lead, trail, std::string{static_cast<char>(lead), static_cast<char>(trail)});
}

} // namespace

// The system converter is the reference for the standard characters; what it leaves out
// lies in the Private Use Area.
TEST(Ansi, EveryStandardCharacterConvertsAsTheSystemConverterDoes)
{
    for_each_pair([](unsigned lead, unsigned trail, const std::string& pair) {
        auto expected = iconv_one("UTF-8", "GBK", pair);
        std::string text = ansi_to_utf8(pair);
        if (expected && !user_defined(lead, trail))
            ASSERT_EQ(text, *expected) << lead << " " << trail;
        else
            ASSERT_EQ(text.substr(0, 1), "\xEE") << lead << " " << trail; // U+E000 to U+EFFF
    });
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || private_use(cp))
            continue;
        auto expected = iconv_one("GBK", "UTF-8", utf8_of(cp));
        ASSERT_EQ(utf8_to_ansi(utf8_of(cp)), expected.value_or("?")) << static_cast<unsigned>(cp);
    }
}

// Whatever the server sends comes back to it unchanged when the client sends the text again.
TEST(Ansi, EveryTwoByteCharacterGoesBackByteForByte)
{
    for_each_pair([&](unsigned lead, unsigned trail, const std::string& pair) {
        std::string text = ansi_to_utf8(pair);
        ASSERT_NE(text, "?") << lead << " " << trail;
        ASSERT_EQ(utf8_to_ansi(text), pair) << lead << " " << trail;
    });
}

TEST(Ansi, CodesWithoutAStandardCharacterLieInThePrivateUseAreaInCodePageOrder)
{
    struct Case {
        const char* gbk;
        const char* utf8;
    };
    const Case cases[] = {
        {"\xAA\xA1", "\uE000"}, {"\xAF\xFE", "\uE233"}, // user-defined area 1
        {"\xF8\xA1", "\uE234"}, {"\xFE\xFE", "\uE4C5"}, // user-defined area 2
        {"\xA1\x40", "\uE4C6"}, {"\xA7\xA0", "\uE765"}, // user-defined area 3
        {"\xA2\xAB", "\uE766"}, {"\xFE\xA0", "\uE864"}, // empty slots of the standard rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansi_to_utf8(c.gbk), c.utf8) << c.utf8;
}

TEST(Ansi, APrivateCharacterKeepsTheRestInStepAndGoesBackUnchanged)
{
    const std::string zhang_san_li_si = "\xD5\xC5\xC8\xFD\xC0\xEE\xCB\xC4"; // 张三李四
    EXPECT_EQ(ansi_to_utf8("\xAA\xA1" + zhang_san_li_si), "\uE000张三李四");
    EXPECT_EQ(utf8_to_ansi("\uE000张三李四"), "\xAA\xA1" + zhang_san_li_si);
    // Bytes that are no GBK character become one '?' each and take nothing after them along.
    EXPECT_EQ(ansi_to_utf8("\x81\x7F"
                           "a"),
              "?\x7F"
              "a");
    EXPECT_EQ(ansi_to_utf8("\xFF\xD5\xC5"), "?张");
}

TEST(Ansi, BrokenUtf8BecomesOneQuestionMarkPerSequence)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\xC0\x80"
         "a",
         "?a"}, // overlong
        {"\xED\xA0\x80"
         "a",
         "?a"}, // a surrogate
        {"\xE0\x8E\xB1"
         "a",
         "?a"},                    // overlong three bytes for α, which GBK holds
        {"\xF5\x80\x80\x80", "?"}, // no such lead byte
        {"\x80"
         "a",
         "?a"}, // a lone continuation byte
        {"\xE4\xB8"
         "a",
         "?a"}, // cut short before another character
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_to_ansi(c.in), c.out) << c.in;
    EXPECT_EQ(ansi_to_utf8("\x80"), "€"); // the one character of one byte above ASCII
}

// The converters step over ASCII eight bytes at a time and over Chinese several characters at a
// time: runs of ASCII of every length up to two steps and more, before, between and after other
// characters, Chinese runs and broken bytes, meet every offset at which a step can stop.
TEST(Ansi, AsciiRunsOfEveryLengthAroundOtherCharacters)
{
    struct Piece {
        std::string in;
        std::string out;
    };
    const Piece to_gbk[] = {
        {"张", "\xD5\xC5"},
        {"中华人民共和国", "\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA"},
        {"α", "\xA6\xC1"},      // two UTF-8 bytes
        {"€", "\x80"},          // one GBK byte
        {"\uE000", "\xAA\xA1"}, // user-defined area
        {"😀", "?"},             // no GBK form
        {"\xFF", "?"},          // starts no sequence
        {"\xC0\x80", "?"},      // overlong
        {"\xE0\x8E\xB1", "?"},  // overlong three bytes
        {"\xE4\xB8", "?"},      // cut short
    };
    const Piece to_utf8[] = {
        {"\xD5\xC5", "张"},     {"\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA", "中华人民共和国"},
        {"\xA6\xC1", "α"},      {"\x80", "€"},
        {"\xAA\xA1", "\uE000"}, {"\xFF", "?"}, // leads nothing
        {"\x81\x7F", "?\x7F"},                 // a lead byte without a trail byte
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    // Each piece followed by itself and by the next one.
    auto for_each_text = [&](const auto& pieces, auto check) {
        const std::size_t count = std::size(pieces);
        for (std::size_t i = 0; i < 2 * count; ++i) {
            const Piece& a = pieces[i / 2];
            const Piece& b = pieces[(i / 2 + i % 2) % count];
            for (std::size_t before = 0; before <= 17; ++before)
                for (std::size_t between = 0; between <= 17; ++between)
                    for (std::size_t after = 0; after <= 17; ++after) {
                        auto run = [&](std::size_t n) { return letters.substr(0, n); };
                        check(run(before) + a.in + run(between) + b.in + run(after),
                              run(before) + a.out + run(between) + b.out + run(after));
                        if (HasFailure())
                            return;
                    }
        }
    };
    for_each_text(to_gbk, [](const std::string& in, const std::string& out) {
        EXPECT_EQ(utf8_to_ansi(in), out) << in;
        EXPECT_EQ(platform::ansi_length(in), out.size()) << in;
    });
    for_each_text(to_utf8,
                  [](const std::string& in, const std::string& out) { EXPECT_EQ(ansi_to_utf8(in), out) << in; });
    // A lead byte at the very end has no trail byte to pair with.
    for (std::size_t before = 0; before <= 17; ++before)
        EXPECT_EQ(ansi_to_utf8(letters.substr(0, before) + "\xD5\xC5\xB1"), letters.substr(0, before) + "张?");
}
