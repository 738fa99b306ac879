/*
 * Tests TDM's blocking request methods against a FakePeer on a local port. Each test queues a
 * canned answer for a command with answer(), calls one TDM method and checks the result struct it
 * returns. Where the outgoing packet matters, sent_search reads back what the peer received. SetUp
 * connects first, so every test body runs with a live connection, and one test drives time-outs
 * through a SteppedClock instead of real waiting.
 */
#include "datamodule/tdm.h"

#include "dm_fixtures.h"
#include "fake_peer.h"
#include "peer_packets.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/requests.h"
#include "pump.h"

#include <gtest/gtest.h>

using namespace dm_test;
using datamodule::TDM;
using test_support::answer;
using test_support::FakePeer;

namespace {

// peer is declared before dm because members are initialised in declaration order, and make_dm
// needs peer.port() to exist.
struct Requests : ::testing::Test {
    FakePeer peer;
    DmParts parts;
    std::unique_ptr<TDM> dm = parts.make_dm(peer.port());

    // ASSERT in SetUp stops the test before its body if connecting fails.
    void SetUp() override { ASSERT_TRUE(dm->client().connect()); }

    static protocol::TClientMsg waybill()
    {
        protocol::TClientMsg msg;
        msg.set_cmd(protocol::cmd_add_msg);
        return msg;
    }

    // Waits through pump_until until the peer holds at least one packet, then parses the first as
    // a search request; gives nullopt if the wait gives up, which the tests ASSERT against.
    std::optional<protocol::SearchMsgRequest> sent_search()
    {
        if (!test_support::pump_until([&] { return !peer.packets().empty(); }))
            return std::nullopt;
        return protocol::read_request_search_msg(peer.packets().front());
    }
};

} // namespace

TEST_F(Requests, AcceptedPublishingNamesTheWaybillNumber)
{
    // The answer's last value, 123, comes back as out.id and is appended to the server's text.
    answer(peer, protocol::cmd_add_msg, 1, "发布成功", 123);
    auto msg = waybill();

    auto out = dm->add_clientmsg(msg);

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.result_str, "发布成功 (运单号为123)");
    EXPECT_EQ(out.id, 123);
}

TEST_F(Requests, RefusedPublishingShowsTheServersText)
{
    // A refusal shows the server's text unchanged and leaves id at 0, although the answer carried
    // 123.
    answer(peer, protocol::cmd_add_msg, 0, "超出发布限额", 123);
    auto msg = waybill();

    auto out = dm->add_clientmsg(msg);

    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.result_str, "超出发布限额");
    EXPECT_EQ(out.id, 0);
}

TEST_F(Requests, UnansweredRequestsFailAfterTheirTimeOut)
{
    std::size_t asked = 1;
    // asked is raised after each call, so the next request's wait needs one more packet at the
    // peer before the clock moves.
    SteppedClock clock(1000, [&] { return peer.packets().size() >= asked; }); // each wait once its request is out
    auto msg = waybill();

    auto published = dm->add_clientmsg(msg);
    ++asked;
    auto found = dm->search_msg({});
    ++asked;
    auto routes = dm->get_path("南京站", "上海站", 3, 0);

    // The requests went out: whether the server acted is unknown, and the user is told so.
    EXPECT_FALSE(published.ok);
    EXPECT_NE(published.result_str.find("发布结果未知"), std::string::npos) << published.result_str;
    EXPECT_FALSE(found.ok);
    EXPECT_EQ(found.count, 0);
    EXPECT_EQ(found.msg, "");
    EXPECT_EQ(routes.routes, "");
    EXPECT_EQ(routes.failure, "服务器没有及时回答");
    // Each of the three requests waited past request_timeout_ms, so the total exceeds three times
    // it.
    EXPECT_GT(clock.elapsed_ms(), 3 * TDM::request_timeout_ms);
}

TEST_F(Requests, SearchCountIsTheLowHalfOfTheWaybillId)
{
    // 5 sits in the high 32 bits and 37 in the low; the count keeps only the low half, 37.
    answer(peer, protocol::cmd_search_msg, 1, "ok", (std::int64_t{5} << 32) | 37);
    protocol::SearchMsgRequest filter;
    filter.to[0] = "上海";
    filter.keyword = "钢材";
    dm->client().set_city_id(320100);

    auto out = dm->search_msg(filter);

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.count, 37);
    EXPECT_EQ(out.msg, "ok");
    auto sent = sent_search();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->city_id, 320100);
    EXPECT_EQ(sent->to[0], "上海");
    EXPECT_EQ(sent->keyword, "钢材");
}

TEST_F(Requests, OwnSearchAsksInTheLoginCity)
{
    // The low half 0xFFFFFFFF, read as a signed 32-bit count, gives -1.
    answer(peer, protocol::cmd_search_msg, 1, "", 0xFFFFFFFF);
    // search_msg_my takes its city from the local setting login_city_id, not from the client's
    // city, and its station from the client's user.
    dm->local_setting().set_value("login_city_id", "310100");
    dm->client().set_user("上海站");

    auto out = dm->search_msg_my({});

    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.count, -1);
    auto sent = sent_search();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->city_id, 310100);
    EXPECT_TRUE(sent->is_mymsg);
    EXPECT_EQ(sent->my_station, "上海站");
}

TEST_F(Requests, RouteQueryNeedsBothStations)
{
    answer(peer, protocol::cmd_get_path, 1, "南京站->上海站\r\n");
    // With either station empty, get_path gives empty routes and an empty failure without asking
    // the server.
    for (auto [from, to] : {std::pair{"南京站", ""}, std::pair{"", "上海站"}}) {
        auto none = dm->get_path(from, to, 3, 0);
        EXPECT_EQ(none.routes, "");
        EXPECT_EQ(none.failure, "");
    }
    EXPECT_EQ(dm->client().echo(), 1); // nothing was queued before

    // The answer queued at the start serves this first real request.
    EXPECT_EQ(dm->get_path("南京站", "上海站", 3, 0).routes, "南京站->上海站\r\n");
}
