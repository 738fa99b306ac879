/*
 * Tests TMsg, the waybill: a fixed 284-byte record followed by texts, each with a two-byte count,
 * and then a four-byte count of route city codes. A 12-byte head's len counts everything after the
 * head. save writes into a given span through build_packet, recomputes the lengths, and returns
 * the size, or nothing when the form does not fit. load rejects any length that runs past the
 * packet. The tests cover round trips, GBK text, texts that share one buffer, trimming, and size
 * limits.
 */
#include "protocol/msg.h"

#include "platform/ansi.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/wire_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace protocol;

namespace {

// build_packet hands save a buffer and keeps the bytes it reports written.
std::vector<std::uint8_t> saved(TMsg& m)
{
    return build_packet([&](std::span<std::uint8_t> b) { return m.save(b); });
}

// Every text is non-empty and non-ASCII, so both the shared-buffer and the GBK paths are
// exercised.
TMsg full_waybill()
{
    TMsg m;
    m.set_id(880001);
    m.set_cmd(cmd_add_msg);
    for (std::size_t t = 0; t < TMsg::text_count; ++t)
        m.set_text(static_cast<TMsg::Text>(t), "文本" + std::to_string(t) + " 上海→北京");
    m.set_path("上海站->南京站->北京站");
    m.set_station_from("上海站");
    m.set_station_to("南京站");
    m.set_statue(101);
    m.set_is_deal(true);
    m.set_deal_user_id(0x01020304);
    m.set_type_id(4);
    m.set_weight(12.5);
    m.set_pay_fee(300);
    m.set_prior_msg_id(-1);
    m.path_city_id = {310100, 320100, 110100};
    return m;
}

} // namespace

TEST(Msg, EmptyWaybillHasTheSmallestForm)
{
    TMsg m;
    auto bytes = saved(m);
    EXPECT_EQ(bytes.size(), 324u);
    EXPECT_EQ(m.rec().ex_data_len, 40);
    // 312 is the 284-byte record plus 40 bytes of ex data. An empty waybill has only each text's
    // two-byte count and the four-byte city count.
    EXPECT_EQ(m.rec().Head_Rec.len, 312);
    EXPECT_EQ(m.serialised_size(), 324u);
}

TEST(Msg, RoundTripKeepsEveryFieldAndChineseText)
{
    TMsg m = full_waybill();
    std::memcpy(m.mutable_rec().car_code,
                "\xBB\xA6"
                "A12345  ",
                10); // 沪A12345 in GBK
    auto bytes = saved(m);
    ASSERT_EQ(bytes.size(), m.serialised_size());
    EXPECT_EQ(bytes.size(), 12u + m.rec().Head_Rec.len);

    TMsg back;
    ASSERT_TRUE(back.load(bytes));
    // Comparing the raw record bytes also covers fixed fields such as car_code, which has no
    // accessor here.
    EXPECT_EQ(std::memcmp(&back.rec(), &m.rec(), sizeof(TMsg_Rec)), 0);
    for (std::size_t t = 0; t < TMsg::text_count; ++t)
        EXPECT_EQ(back.text(static_cast<TMsg::Text>(t)), m.text(static_cast<TMsg::Text>(t))) << t;
    EXPECT_EQ(back.path_city_id, m.path_city_id);
    EXPECT_EQ(back.deal_user_id(), 0x01020304);
    EXPECT_TRUE(back.is_deal());
    EXPECT_EQ(fixed_field_text(back.rec().car_code, sizeof back.rec().car_code), "沪A12345");
}

// The texts share one buffer: changing one, to a longer, shorter or empty text or to a copy
// of another text of the same waybill, must leave every other text as it was.
TEST(Msg, ChangingOneTextLeavesTheOthersAlone)
{
    struct Case {
        TMsg::Text changed;
        std::string value;
    };
    const Case cases[] = {
        {TMsg::t_msg, "更长的货物说明文字"},
        {TMsg::t_recaddr, ""},
        {TMsg::t_goodsname, "x"},
        {TMsg::t_interface_userid, "末尾"},
        {TMsg::t_path, "上海站->北京站->广州站->深圳站"},
    };
    for (const auto& c : cases) {
        TMsg m = full_waybill();
        // A copy taken before the change, to compare every other text against.
        TMsg before = m;
        m.set_text(c.changed, c.value);
        for (std::size_t t = 0; t < TMsg::text_count; ++t) {
            auto text = static_cast<TMsg::Text>(t);
            EXPECT_EQ(m.text(text), text == c.changed ? c.value : before.text(text)) << c.changed << " " << t;
        }
    }
    TMsg m = full_waybill();
    // A text is set to itself, and then another text to a substring of it. Both read from the
    // shared buffer that the setter rewrites.
    m.set_sendaddr(m.sendaddr());
    m.set_recaddr(m.sendaddr().substr(2));
    EXPECT_EQ(m.sendaddr(), full_waybill().sendaddr());
    EXPECT_EQ(m.recaddr(), full_waybill().sendaddr().substr(2));
    EXPECT_EQ(m.recname(), full_waybill().recname());
}

// A name with a rare character from the code page's user-defined area goes back to the server
// exactly as it came.
TEST(Msg, ReceivedTextIsSentBackByteForByte)
{
    TMsg m;
    const std::string name = "\xAA\xA1\xD5\xC5"; // a user-defined character, then 张
    TMsg_Rec rec{};
    std::vector<std::uint8_t> bytes(msg_rec_size);
    auto put = [&](const std::string& text) {
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), text.begin(), text.end());
    };
    for (std::size_t t = 0; t < TMsg::text_count; ++t)
        put(t == TMsg::t_sendname ? name : "");
    bytes.insert(bytes.end(), 4, 0); // no route cities
    // len counts everything after the head: the record's rest, the texts and the city count.
    rec.Head_Rec.len = static_cast<std::uint16_t>(bytes.size() - head_size);
    // The zeroed record goes over the start, in front of the texts appended after it.
    std::memcpy(bytes.data(), &rec, msg_rec_size);

    ASSERT_TRUE(m.load(bytes));
    // On load the user-defined character maps to U+E000. Saving must map it back to the same two
    // bytes.
    EXPECT_EQ(m.sendname(), "\uE000张");
    auto again = saved(m);
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin() + msg_rec_size, again.end()),
              std::vector<std::uint8_t>(bytes.begin() + msg_rec_size, bytes.end()));
}

TEST(Msg, UnalignedDealUserIdSitsDirectlyAfterTheFlag)
{
    TMsg m;
    m.set_is_deal(true);
    m.set_deal_user_id(0x11223344);
    auto bytes = saved(m);
    EXPECT_EQ(bytes[180], 1);
    // 0x11223344 sits little-endian in bytes 181 to 184, right after the flag at 180, with no
    // padding.
    EXPECT_EQ(bytes[181], 0x44);
    EXPECT_EQ(bytes[184], 0x11);
    EXPECT_EQ(bytes[185], 0); // track_id begins here
}

TEST(Msg, LoadTrimsRouteTextsAndCutsCityCodesAtTheFirstZero)
{
    struct Case {
        std::vector<std::int32_t> sent;
        std::vector<std::int32_t> loaded;
    };
    // A zero ends the list of city codes, and codes after it are dropped.
    const Case cases[] = {
        {{440100, 0, 310000}, {440100}},
        {{0, 440100}, {}},
        {{440100, 310000}, {440100, 310000}},
    };
    for (const auto& c : cases) {
        TMsg m;
        // Blanks, tabs and CRs are trimmed from the route texts only.
        m.set_path(" 甲站->乙站 ");
        m.set_station_from("\t甲站\r");
        m.set_station_to(" ");
        m.set_msg(" 货物 ");
        m.path_city_id = c.sent;
        TMsg back;
        ASSERT_TRUE(back.load(saved(m)));
        EXPECT_EQ(back.path_city_id, c.loaded);
        EXPECT_EQ(back.path(), "甲站->乙站");
        EXPECT_EQ(back.station_from(), "甲站");
        EXPECT_EQ(back.station_to(), "");
        EXPECT_EQ(back.msg(), " 货物 "); // other texts keep their blanks
    }
}

TEST(Msg, SaveRecomputesLengthsWhateverTheyHeld)
{
    TMsg m;
    m.mutable_rec().ex_data_len = 9999;
    m.mutable_rec().Head_Rec.len = 1;
    m.set_msg("abc");
    saved(m);
    // "abc" adds 3 to the empty form: 40 becomes 43 and 312 becomes 315.
    EXPECT_EQ(m.rec().ex_data_len, 43);
    EXPECT_EQ(m.rec().Head_Rec.len, 315);
}

TEST(Msg, SaveRefusesWhatDoesNotFitAndLeavesTheWaybillAlone)
{
    TMsg m;
    m.set_msg(std::string(800, 'x'));
    // The 0xEE fill shows whether save wrote anything before refusing.
    std::vector<std::uint8_t> publish_buffer(1024, 0xEE);
    // The 284-byte record plus 840 bytes of ex data exceeds 1024.
    EXPECT_FALSE(m.save(publish_buffer));
    EXPECT_EQ(m.rec().ex_data_len, 0);
    EXPECT_EQ(publish_buffer[0], 0xEE); // record not written
    std::vector<std::uint8_t> larger(2048);
    EXPECT_TRUE(m.save(larger).has_value());

    TMsg huge;
    // This form is longer than the 16-bit len field can count, however large the buffer.
    huge.set_msg(std::string(65535, 'y'));
    huge.set_addtion("z");
    std::vector<std::uint8_t> roomy(200000);
    EXPECT_FALSE(huge.save(roomy)); // longer than one packet
}

TEST(Msg, ABufferThatHoldsOnlyTheGbkFormIsEnough)
{
    TMsg m;
    std::string chinese;
    for (int i = 0; i < 300; ++i)
        chinese += "张";
    m.set_msg(chinese);
    m.set_station("上海 ");
    std::vector<std::uint8_t> roomy(4096);
    // 300 copies of 张 take 600 bytes in GBK but 900 in UTF-8, and serialised_size counts the GBK
    // form.
    std::vector<std::uint8_t> exact(m.serialised_size()); // less than the UTF-8 form takes
    ASSERT_EQ(m.save(exact), exact.size());
    ASSERT_EQ(m.save(roomy), exact.size());
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), roomy.begin()));
}

TEST(Msg, MalformedPacketsAreUnreadable)
{
    TMsg m = full_waybill();
    auto good = saved(m);

    auto short_len = good;
    // The head's len sits little-endian in bytes 10 and 11. 10 is less than the fixed record
    // needs.
    short_len.at(10) = 10; // len below the fixed part
    short_len.at(11) = 0;

    auto truncated = good;
    truncated.resize(good.size() - 1); // header promises one byte more

    auto long_string = good;
    long_string.at(284) = 0xFF; // first text's count runs past the packet
    long_string.at(285) = 0xFF;

    auto huge_count = good;
    // The four-byte city count sits just before the four-byte codes. Setting its high byte gives a
    // huge count, or with 0x80 a negative one.
    std::size_t k_at = good.size() - 4 - 4 * m.path_city_id.size();
    huge_count.at(k_at + 3) = 0x7F;

    auto negative_count = good;
    negative_count.at(k_at + 3) = 0x80;

    for (const auto* bad : {&short_len, &truncated, &long_string, &huge_count, &negative_count}) {
        TMsg back;
        EXPECT_FALSE(back.load(*bad));
    }
    // 100 bytes are shorter than the fixed record.
    EXPECT_FALSE(TMsg().load(std::vector<std::uint8_t>(100)));
}

TEST(Msg, LoadStopsAtThePacketEndEvenWhenMoreBytesFollow)
{
    TMsg m = full_waybill();
    auto bytes = saved(m);
    auto two = bytes;
    // load reads only as far as the first head's len, so the second copy is ignored.
    two.insert(two.end(), bytes.begin(), bytes.end());
    TMsg back;
    ASSERT_TRUE(back.load(two));
    EXPECT_EQ(back.id(), 880001);
}
