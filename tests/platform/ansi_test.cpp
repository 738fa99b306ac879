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
        {"a😀b", "a?b"},        // no GBK form
        {"x\xE4\xB8", "x?"},    // truncated UTF-8 at the end
        {"\xFF" "c", "?c"},     // a byte that starts no UTF-8 sequence
    };
    for (const auto& c : to_gbk)
        EXPECT_EQ(utf8_to_ansi(c.in), c.out) << c.in;

    EXPECT_EQ(ansi_to_utf8("\xB1"), "?");         // lead byte without its trail byte
    EXPECT_EQ(ansi_to_utf8("\xFF" "ab"), "?ab");  // not a GBK byte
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

} // namespace

TEST(Ansi, EveryCharacterConvertsAsTheSystemConverterDoes)
{
    for (unsigned lead = 0x81; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            auto expected = iconv_one("UTF-8", "GBK", pair);
            if (expected)
                ASSERT_EQ(ansi_to_utf8(pair), *expected) << lead << " " << trail;
            else
                ASSERT_EQ(ansi_to_utf8(pair).front(), '?') << lead << " " << trail;
        }
    }
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        auto expected = iconv_one("GBK", "UTF-8", utf8_of(cp));
        ASSERT_EQ(utf8_to_ansi(utf8_of(cp)), expected.value_or("?")) << static_cast<unsigned>(cp);
    }
}

TEST(Ansi, BrokenUtf8BecomesOneQuestionMarkPerSequence)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"\xC0\x80" "a", "?a"},       // overlong
        {"\xED\xA0\x80" "a", "?a"},   // a surrogate
        {"\xF5\x80\x80\x80", "?"},    // no such lead byte
        {"\x80" "a", "?a"},           // a lone continuation byte
        {"\xE4\xB8" "a", "?a"},       // cut short before another character
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_to_ansi(c.in), c.out) << c.in;
    EXPECT_EQ(ansi_to_utf8("\x80"), "€"); // the one character of one byte above ASCII
}
