// The feed read anew after a login: the rows shown stay until the new load has caught up, and
// only another feed than the one shown counts as a restarted server.
#include "protocol/client.h"

#include "clocks.h"
#include "protocol/client_msg.h"
#include "protocol/requests.h"
#include "sent_requests.h"
#include "server_packets.h"

#include <gtest/gtest.h>

#include <limits>

using namespace protocol;
using namespace server_packets;

namespace {

constexpr std::int32_t shanghai = 310100;
constexpr std::int32_t open_end = std::numeric_limits<std::int32_t>::max();

using Pairs = std::vector<std::pair<std::int32_t, std::int64_t>>;

std::vector<std::int64_t> ids(const TClient& client)
{
    std::vector<std::int64_t> out;
    for (const auto& m : client.client_msg_city())
        out.push_back(m->id());
    return out;
}

// (flow number, id) pairs from first_flow_no on, ids from first_id on.
Pairs numbered(std::int32_t first_flow_no, std::int64_t first_id, std::size_t n)
{
    Pairs out;
    for (std::size_t i = 0; i < n; ++i)
        out.emplace_back(first_flow_no + static_cast<std::int32_t>(i), first_id + static_cast<std::int64_t>(i));
    return out;
}

// The server's answer to city load seq: the list, its waybills, the result.
Bytes load_answer(const Pairs& pairs, RequestNo seq)
{
    Bytes all = flow_list(pairs);
    for (auto [flow_no, id] : pairs)
        append(all, waybill({.id = id, .city_id = shanghai}));
    append(all, result(cmd_get_city_msg, 0, static_cast<std::uint32_t>(seq.value_or(0))));
    return all;
}

Bytes accepted_login()
{
    return test_support::result_packet({9, cmd_login, 1, 0, "User_realname=上海浦东站"});
}

// A client that shows 120 waybills of the city, flow numbers 0 to 119, connected to a peer
// that reads what it asks.
struct ShownFeed : SentRequests {
    ShownFeed()
    {
        client.change_city(shanghai);
        client.do_on_cmd(load_answer(numbered(0, 1, 120), 0));
        EXPECT_TRUE(client.connect());
    }

    struct Asked {
        RequestNo no;
        std::int32_t first = -1;
        std::int32_t last = -1;
    };
    // The next city load, as the server reads it.
    Asked ask()
    {
        Asked asked{client.get_city_msg()};
        auto r = read_request_get_city_msg(next_request());
        EXPECT_TRUE(r);
        if (r) {
            asked.first = r->first_flow_no;
            asked.last = r->last_flow_no;
        }
        return asked;
    }
};

std::vector<std::int64_t> ids_of(const Pairs& pairs)
{
    std::vector<std::int64_t> out;
    for (auto [flow_no, id] : pairs)
        out.push_back(id);
    return out;
}

} // namespace

// Only an accepted login reads the feed anew, and the next polling step asks at once.
TEST(FeedReloadStart, AnAcceptedLoginReadsTheCityAnewAndKeepsItsRows)
{
    struct Case {
        const char* name;
        Bytes answer;
        bool reloads;
    };
    const Case cases[] = {
        {"login accepted", accepted_login(), true},
        {"login refused", test_support::result_packet({9, cmd_login, 0, 0, "密码错误"}), false},
        {"another request's result", result(cmd_change_status, 0, 9), false},
        {"a city load whose count fell", result(cmd_get_city_msg, 1, 9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::FixedClock clock(45000.5);
        TClient client;
        client.change_city(shanghai);
        client.do_on_cmd(load_answer(numbered(0, 1, 40), 0));
        client.get_city_msg();
        client.do_on_cmd(c.answer);

        EXPECT_EQ(client.client_msg_city().size(), 40u);
        EXPECT_EQ(client.city_flow_no_max(), 39);
        EXPECT_EQ(client.get_city_msg_time(), c.reloads ? 44999.5 : 45000.5) << "the next polling step loads at once";
    }
}

// Loads asked by the old numbers would leave a gap in the new ones: one still queued is
// withdrawn, and a list left open by the lost line files nothing more.
TEST(FeedReloadStart, LoadsAskedBeforeTheLoginAreLeftBehind)
{
    TClient client;
    client.change_city(shanghai);
    client.do_on_cmd(load_answer(numbered(0, 1, 40), 0));
    RequestNo queued = client.get_city_msg();
    client.do_on_cmd(flow_list({{40, 41}}));
    client.do_on_cmd(accepted_login());
    client.do_on_cmd(waybill({.id = 41, .city_id = shanghai}));

    EXPECT_EQ(client.client_msg_city().size(), 40u);
    EXPECT_EQ(client.write_for_result(0, queued).failure(), WaitFailure::line_down);
    const RequestNo tail = client.get_city_msg();
    client.do_on_cmd(load_answer({}, tail));
    client.do_on_cmd(load_answer(numbered(0, 100, 2), client.get_city_msg()));
    EXPECT_EQ(ids(client), (std::vector<std::int64_t>{100, 101}));
}

// What tells another feed than the one shown, by the first waybill that the feed read anew
// lists: the shown feed has ids from 1 on, published at time 0, under flow numbers counted from
// the first one.
TEST(FeedReloadStart, AnotherFeedIsToldByNumbersAndTimesThatDoNotMatch)
{
    struct Case {
        const char* name;
        std::size_t shown;
        std::int32_t first_flow_no;
        Waybill listed;
        std::int32_t flow_no;
        bool other;
    };
    const Case cases[] = {
        {"a shown waybill under its number", 40, 0, {.id = 6}, 5, false},
        {"a shown waybill under another number", 40, 0, {.id = 6}, 7, true},
        {"a shown waybill published at another time", 40, 0, {.id = 6, .time = 46000.5}, 5, true},
        {"a waybill the feed lacks among its numbers", 40, 0, {.id = 900}, 5, true},
        {"a waybill past the feed's numbers", 40, 0, {.id = 900}, 45, false},
        {"a waybill below a full feed, which let it go", 5000, 100, {.id = 9000}, 3, false},
        {"a waybill the full feed lacks among its numbers", 5000, 100, {.id = 9000}, 103, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClient client;
        client.change_city(shanghai);
        client.do_on_cmd(load_answer(numbered(c.first_flow_no, 1, c.shown), 0));
        client.do_on_cmd(accepted_login());
        client.do_on_cmd(load_answer({}, client.get_city_msg()));
        Waybill listed = c.listed;
        listed.city_id = shanghai;
        client.do_on_cmd(batch({flow_list({{c.flow_no, listed.id}}), waybill(listed),
                                result(cmd_get_city_msg, 0, static_cast<std::uint32_t>(*client.get_city_msg()))}));
        EXPECT_EQ(client.city_feed_restarts(), c.other ? 1 : 0);
    }
}

// The same server after a cut: what came meanwhile shows at once, the rows stay while the feed
// is read again from its start, and once it has caught up the feed is the server's: a waybill
// concluded during the cut, or concluded here meanwhile, is gone. No search is stale.
TEST_F(ShownFeed, TheSameServersFeedKeepsItsRowsUntilTheNewLoadHasCaughtUp)
{
    client.do_on_cmd(accepted_login());
    const Asked tail = ask();
    EXPECT_EQ(tail.first, 120);
    EXPECT_EQ(tail.last, open_end);
    client.do_on_cmd(load_answer(numbered(120, 121, 2), tail.no));
    EXPECT_EQ(client.client_msg_city().size(), 122u);
    EXPECT_EQ(client.client_msg_city().back()->id(), 122);

    Pairs server = numbered(0, 1, 122);
    std::erase(server, std::pair<std::int32_t, std::int64_t>{109, 110}); // concluded during the cut
    const std::int32_t firsts[] = {0, 50, 100};
    for (std::size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const Asked asked = ask();
        EXPECT_EQ(asked.first, firsts[page]);
        EXPECT_EQ(asked.last, open_end);
        ASSERT_EQ(client.client_msg_city().size(), page == 0 ? 122u : 121u);
        const auto from = server.begin() + static_cast<std::ptrdiff_t>(page * 50);
        client.do_on_cmd(load_answer(Pairs(from, page == 2 ? server.end() : from + 50), asked.no));
        if (page == 0)
            client.change_msg_deal(30, true, 7);
    }

    std::erase(server, std::pair<std::int32_t, std::int64_t>{29, 30});
    EXPECT_EQ(ids(client), ids_of(server));
    EXPECT_EQ(client.city_flow_no_max(), 121);
    EXPECT_EQ(client.city_feed_reloads(), 1);
    EXPECT_EQ(client.city_feed_restarts(), 0);
    EXPECT_EQ(ask().first, 122) << "the feed goes on from the server's numbers";
}

// A restarted server numbers its feed anew, which its first page from the start tells: from
// then on its feed, read from the start, takes the place of the rows, which no longer say what
// the server holds. What the first load brought from past the old numbers comes again in turn.
TEST_F(ShownFeed, AnotherFeedTakesThePlaceOfTheRowsOnceKnown)
{
    client.do_on_cmd(accepted_login());
    const Asked tail = ask();
    client.do_on_cmd(load_answer(numbered(120, 2121, 50), tail.no));
    EXPECT_EQ(client.client_msg_city().size(), 170u) << "nothing tells yet";

    const Asked first = ask();
    EXPECT_EQ(first.first, 0);
    client.do_on_cmd(load_answer(numbered(0, 2001, 50), first.no));
    EXPECT_EQ(client.city_feed_restarts(), 1);
    EXPECT_EQ(ids(client), ids_of(numbered(0, 2001, 50)));

    const Asked second = ask();
    EXPECT_EQ(second.first, 50);
    EXPECT_EQ(second.last, open_end);
    client.do_on_cmd(load_answer(numbered(50, 2051, 50), second.no));
    EXPECT_EQ(ids(client), ids_of(numbered(0, 2001, 100)));
    EXPECT_EQ(client.city_flow_no_max(), 99);
    EXPECT_EQ(client.city_feed_restarts(), 1);
}
