/*
 * Tests TClient's table of request results and how it numbers requests. Packets go into do_on_cmd
 * as if read from the line, and lookups go through write_for_result with a zero wait, so each
 * check looks at the table once and does not block. Other tests check that login and city-load
 * results change the client's state, and that bad or unknown packets in a batch are skipped while
 * later packets are still read. They also check that refused requests take no sequence number,
 * which the next echo shows by the number it gets.
 */
#include "protocol/client.h"

#include "clocks.h"
#include "peer_packets.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace protocol;

namespace {

// The defaults give a successful change-status result with no id or text, so callers set only what
// they test.
std::vector<std::uint8_t> result(std::uint32_t seq, std::uint16_t cmd = cmd_change_status, std::int32_t v = 1,
                                 std::int64_t id_msg = 0, std::string msg = "")
{
    return test_support::result_packet({seq, cmd, v, id_msg, msg});
}

void store(TClient& c, std::uint32_t seq)
{
    c.do_on_cmd(result(seq));
}

// A zero wait makes write_for_result look once and return null when nothing is held for seq. The
// cast wraps, so 0xFFFFFFFF is looked up as -1.
bool has(TClient& c, std::uint32_t seq)
{
    return c.write_for_result(0, static_cast<std::int32_t>(seq)) != nullptr;
}

} // namespace

// The table keeps the 200 newest results, whatever requests went unanswered in between: a
// request that never got a result holds no older result in the table.
TEST(ClientResults, TheTableKeepsTheTwoHundredNewestResults)
{
    // answered decides, for each sequence number from 1 on, whether its result is fed to the
    // client.
    struct Case {
        const char* name;
        std::uint32_t requests;
        std::function<bool(std::uint32_t)> answered;
    };
    const Case cases[] = {
        {"all answered", 201, [](std::uint32_t) { return true; }},
        {"only odd ones answered", 401, [](std::uint32_t s) { return s % 2 == 1; }},
        {"one in five unanswered, a long day", 20000, [](std::uint32_t s) { return s % 5 != 0; }},
        {"seq - 50 unanswered", 202, [](std::uint32_t s) { return s != 152; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClient client;
        std::vector<std::uint32_t> answered;
        // For example, with only odd numbers answered, 401 requests give 201 results. newest[199]
        // is then 3, which must stay, and newest[200] is 1, which must be gone.
        for (std::uint32_t s = 1; s <= c.requests; ++s)
            if (c.answered(s)) {
                store(client, s);
                answered.push_back(s);
            }
        // A reverse iterator, so newest[k] is the k-th most recent answered number.
        const auto newest = answered.rbegin();
        EXPECT_TRUE(has(client, newest[0]));
        EXPECT_TRUE(has(client, newest[TClient::result_table_limit - 1]));
        EXPECT_FALSE(has(client, newest[TClient::result_table_limit]));
        EXPECT_FALSE(has(client, answered.front()));
    }
}

// A late answer to a request still waiting stays until 200 results of later requests are held;
// results under numbers never handed out (the server's own, or forged) go before it.
TEST(ClientResults, ALateResultStaysUntilTwoHundredLaterOnesAreHeld)
{
    TClient c;
    // The first echo of a new client gets 1, as the refused-requests test shows, so waiting is 1.
    const std::uint32_t waiting = static_cast<std::uint32_t>(*c.echo());
    // These hand out 2 to 301, so 302 and every number above it were never handed out.
    for (int i = 0; i < 300; ++i)
        c.echo();
    // These are 199 results, for 2 to 200, so the late result for 1 makes the table hold 200.
    for (std::uint32_t s = waiting + 1; s < waiting + TClient::result_table_limit; ++s)
        store(c, s);
    store(c, waiting);
    // These numbers are dropped ahead of the late result, although they come after it.
    for (std::uint32_t never_handed_out : {0u, 302u, 0x80000000u, 0xFFFFFFFFu})
        store(c, never_handed_out);
    EXPECT_TRUE(has(c, waiting));
    EXPECT_FALSE(has(c, 0x80000000u));
    EXPECT_FALSE(has(c, 302));

    store(c, 300); // the 200th result of a later request
    // With 2 to 200 and 300, the table now holds 200 later results, so 1 goes and 2 stays.
    EXPECT_FALSE(has(c, waiting));
    EXPECT_TRUE(has(c, waiting + 1));
}

TEST(ClientResults, ASecondResultForTheSameNumberReplacesTheFirst)
{
    TClient c;
    c.do_on_cmd(result(5, cmd_change_status, 0));
    c.do_on_cmd(result(5, cmd_change_status, 1));
    // The later value 1 wins, and the table still holds a single entry for 5.
    EXPECT_EQ(c.write_for_result(0, 5)->v, 1);
}

TEST(ClientResults, WaitingWithZeroLooksOnceAndWithMinusOneNotAtAll)
{
    TClient c;
    int pumps = 0;
    // The hook runs once on each pass of the wait loop, so pumps counts the looks.
    c.set_on_waite_event([&] { ++pumps; });
    {
        test_support::FixedClock clock(45000.0); // a slow machine must not skip the one look
        EXPECT_EQ(c.write_for_result(0, 3), nullptr);
    }
    EXPECT_EQ(pumps, 1);
    store(c, 3);
    EXPECT_NE(c.write_for_result(0, 3), nullptr);
    // A wait of -1 returns null without looking, even though 3 is now held.
    EXPECT_EQ(c.write_for_result(-1, 3), nullptr);
    // With no request number, nothing is looked up, whatever the wait.
    EXPECT_EQ(c.write_for_result(100, std::nullopt), nullptr);
}

TEST(ClientResults, LoginAndCityLoadResultsChangeTheClient)
{
    TClient c;
    // A value of 0 is a refused login. It leaves the client logged out with an empty state text.
    c.do_on_cmd(result(1, cmd_login, 0, 0, "密码错误"));
    EXPECT_FALSE(c.logined());
    EXPECT_EQ(c.state(), "");
    c.do_on_cmd(result(2, cmd_login, 1));
    EXPECT_TRUE(c.logined());
    EXPECT_EQ(c.state(), "已登陆");

    c.get_city_msg();
    EXPECT_TRUE(c.is_on_get_city_msg());
    // For a city load, the id field carries the total waybill count, and its result ends the load
    // in flight.
    c.do_on_cmd(result(3, cmd_get_city_msg, 1, 12345));
    EXPECT_FALSE(c.is_on_get_city_msg());
    EXPECT_EQ(c.all_msg_count(), 12345);
}

TEST(ClientResults, MalformedAndUnknownPacketsAreSkippedNotFatal)
{
    TClient c;
    auto good = result(7);
    auto bad = result(8, cmd_change_status, 1, 0, "abc");
    // The offset passes the 12-byte head and fields of 2, 4 and 8 bytes, the sizes of cmd, v and
    // id_msg, to reach the text's count.
    bad[12 + 2 + 4 + 8] = 0x40; // the text claims 64 bytes inside a 3-byte remainder
    auto unknown = build_packet([](Buffer b) {
        PacketWriter w(b, 0, 77);
        w.cmd_put_int(1);
        return w.finish();
    });
    std::vector<std::uint8_t> batch;
    // The good packet comes again after the broken ones, which proves reading resumes past them.
    for (const auto* p : {&good, &bad, &unknown, &good})
        batch.insert(batch.end(), p->begin(), p->end());
    auto before = c.time_recive_last();
    c.do_on_cmd(batch);
    EXPECT_TRUE(has(c, 7));
    EXPECT_FALSE(has(c, 8));
    // The receive time advances even though the batch held bad packets.
    EXPECT_GT(c.time_recive_last(), before);
}

TEST(ClientResults, JsonRepliesAreStoredAsResults)
{
    TClient c;
    // A JSON reply under number 4 is filed like a result, with cmd_json_action as cmd and the JSON
    // text as msg.
    c.do_on_cmd(build_packet([](Buffer b) { return make_reply_json(b, {4, R"({"ok":"1"})"}); }));
    const TCMD_Result* r = c.write_for_result(0, 4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->cmd, cmd_json_action);
    EXPECT_EQ(r->msg, R"({"ok":"1"})");
}

TEST(ClientRequests, RefusedRequestsTakeNoNumber)
{
    TClient c;
    TClientMsg big;
    big.set_cmd(cmd_add_msg);
    // 800 bytes of text do not fit one publish. The msg tests show the same text failing to save
    // into a 1024-byte buffer.
    big.set_msg(std::string(800, 'x'));
    big.set_id(-1);
    EXPECT_FALSE(c.add_msg(big));
    // The id is untouched, so no number was taken.
    EXPECT_EQ(big.id(), -1);
    EXPECT_EQ(c.add_msg_and_wait(big, 1000), nullptr);
    EXPECT_EQ(c.msg_add_count(), 0);
    EXPECT_FALSE(c.data_action("save_car", std::string(1020, 'c'), "", ""));
    // The echo gets 1, so none of the refused requests took a number.
    EXPECT_EQ(c.echo(), 1);
}

TEST(ClientRequests, RouteQueryWithEqualStationsSendsNothing)
{
    TClient c;
    // With equal stations nothing is sent and no number is taken, so the echo below still gets 1.
    EXPECT_EQ(c.get_path_msg_and_wait("上海站", "上海站", 3, 1, 1000), nullptr);
    EXPECT_EQ(c.echo(), 1);
    EXPECT_EQ(c.get_path_msg_and_wait("Station", "station", 3, 1, 0), nullptr); // sent: letter case differs
    // The echo gets 3 because the second query took 2.
    EXPECT_EQ(c.echo(), 3);
}

TEST(ClientRequests, ALoginStartsLoggedOut)
{
    TClient c;
    // Both login calls clear the logged-in flag before asking, whatever it held.
    c.set_logined(true);
    c.login();
    EXPECT_FALSE(c.logined());
    c.set_logined(true);
    c.json_login();
    EXPECT_FALSE(c.logined());
}

// The count of waybill requests that the main window shows: publishing and the search by
// route count, other requests do not.
TEST(ClientRequests, PublishingAndRouteSearchesAreCounted)
{
    TClient c;
    TClientMsg m;
    m.set_cmd(cmd_add_msg);
    c.add_msg(m);
    c.search({});
    c.search_msg({});
    c.echo();
    c.get_msg(1, 1);
    EXPECT_EQ(c.msg_add_count(), 2);
}

TEST(ClientRequests, ReceivingAndAskingAreTimeStamped)
{
    // The fixed clock sets the time that stamps receive and send times.
    test_support::FixedClock clock(45000.25);
    TClient c; // both times start a day before its creation
    clock.set(45000.5);
    c.do_on_cmd({});
    // 44999.25 is the creation time minus one day. An empty batch leaves it as it was.
    EXPECT_EQ(c.last_receive_time(), 44999.25); // nothing came
    c.do_on_cmd(result(3));
    EXPECT_EQ(c.last_receive_time(), 45000.5);
    c.get_msg(1, 1);
    EXPECT_EQ(c.last_send_time(), 44999.25); // only queued
    c.echo();
    EXPECT_EQ(c.last_send_time(), 45000.5);
}
