#include "platform/ansi.h"

#include <gtest/gtest.h>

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
