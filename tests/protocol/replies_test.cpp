/*
 * Feeds packets to the reply readers. Hand-written bytes pin down which fields each reader uses,
 * and packets built by the make_reply_ builders must come back through the matching read_cmd_
 * reader. Packets that are short or that claim more bytes than they hold must give an empty
 * result.
 */
#include "protocol/replies.h"

#include "../support/hex.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"

#include <gtest/gtest.h>

#include <array>

using namespace protocol;
using test_support::hex;

TEST(Replies, ResultAnswersTheRequestNamedByTheLowFourBytes)
{
    auto p =
        hex("05 00 00 00 FF FF FF FF | C9 00 | 12 00 | 01 00 | 02 00 00 00 | 09 00 00 00 00 00 00 00 | 02 00 6F 6B");
    auto r = read_cmd_result(p);
    ASSERT_TRUE(r);
    // The upper four sequence bytes are all FF, yet seq reads as 5, so only the low four bytes are
    // read.
    EXPECT_EQ(r->seq, 5u);
    EXPECT_EQ(r->cmd, 1);
    EXPECT_EQ(r->v, 2);
    EXPECT_EQ(r->id_msg, 9);
    EXPECT_EQ(r->msg, "ok");
}

TEST(Replies, BuiltPacketsReadBack)
{
    auto result = build_packet([](Buffer b) {
        return make_reply_result(b, {3, 1, 1, 77, "User_id=1\r\nUser_realname=上海站"});
    });
    auto r = read_cmd_result(result);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->msg, "User_id=1\r\nUser_realname=上海站");

    auto json = read_cmd_json(build_packet([](Buffer b) { return make_reply_json(b, {4, R"({"a":"b"})"}); }));
    ASSERT_TRUE(json);
    EXPECT_EQ(json->seq, 4u);
    EXPECT_EQ(json->text, R"({"a":"b"})");

    auto da = read_cmd_data_action(build_packet([](Buffer b) {
        return make_reply_data_action(b, {6, "a", "行\t", "c", ""});
    }));
    ASSERT_TRUE(da);
    // A tab inside a field and an empty last field both come back intact.
    EXPECT_EQ(da->s2, "行\t");
    EXPECT_EQ(da->s4, "");

    auto n = read_cmd_notify(build_packet([](Buffer b) { return make_reply_notify(b, {0, notify_search_msg, 3}); }));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->code, notify_search_msg);
    EXPECT_EQ(n->value, 3);
}

TEST(Replies, CityFlowListOfTwoIs42Bytes)
{
    // The second id needs more than 32 bits. The same 42-byte packet also reads as a notify whose
    // value here is 2, the number of pairs.
    CityFlowList list{0, notify_get_city_msg, {10, 11}, {1000, 1LL << 33}};
    auto p = build_packet([&](Buffer b) { return make_reply_city_flow_list(b, list); });
    EXPECT_EQ(p.size(), 42u);
    auto notify = read_cmd_notify(p);
    ASSERT_TRUE(notify);
    EXPECT_EQ(notify->code, 3);
    EXPECT_EQ(notify->value, 2);
    auto back = read_cmd_city_flow_list(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->flow_nos, list.flow_nos);
    EXPECT_EQ(back->msg_ids, list.msg_ids);
}

TEST(Replies, FlowNoRefreshWritesIntoTheCallersArrayOnly)
{
    const std::int64_t values[] = {100, 10101, 200, 103, 300};
    auto p = build_packet([&](Buffer b) { return make_reply_flow_no_refresh(b, 8, values); });

    std::array<std::int64_t, 400> data{};
    // The reader copies the values into data and returns only their count.
    auto r = read_cmd_flow_no_refresh(p, data);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->n, 5);
    EXPECT_EQ(data[1], 10101);
    EXPECT_EQ(data[4], 300);

    std::array<std::int64_t, 4> small{};
    EXPECT_FALSE(read_cmd_flow_no_refresh(p, small)); // more values than the array holds
    // small stays zero, so the count is checked before any value is written.
    EXPECT_EQ(small[0], 0);

    // A count of -1, read as a signed 32-bit number, gives zero values rather than a refusal.
    auto negative = hex("08 00 00 00 00 00 00 00 | 08 00 | 04 00 | FF FF FF FF");
    auto neg = read_cmd_flow_no_refresh(negative, data);
    ASSERT_TRUE(neg);
    EXPECT_EQ(neg->n, 0);
}

TEST(Replies, MalformedServerPacketsAreUnreadable)
{
    // A result whose text claims more bytes than the packet holds.
    EXPECT_FALSE(read_cmd_result(
        hex("01 00 00 00 00 00 00 00 | C9 00 | 10 00 | 01 00 | 01 00 00 00 | 00 00 00 00 00 00 00 00 | 09 00 41 42")));
    // A result cut short: the header's length is larger than the bytes.
    EXPECT_FALSE(read_cmd_result(hex("01 00 00 00 00 00 00 00 | C9 00 | 10 00 | 01 00")));
    // A flow list whose count runs past the packet.
    EXPECT_FALSE(read_cmd_city_flow_list(
        hex("00 00 00 00 00 00 00 00 | C8 00 | 12 00 | 03 00 | 05 00 00 00 | 01 00 00 00 02 00 00 00 00 00 00 00")));
    // A count with its top bit set is refused.
    EXPECT_FALSE(read_cmd_city_flow_list(hex("00 00 00 00 00 00 00 00 | C8 00 | 06 00 | 03 00 | 00 00 00 80")));
    // The header allows only two body bytes, too few for the notify's fields.
    EXPECT_FALSE(read_cmd_notify(hex("00 00 00 00 00 00 00 00 | C8 00 | 02 00 | 03 00")));
    // Four bytes are shorter than a header.
    EXPECT_FALSE(read_cmd_data_action(hex("00 00 00 00")));
}
