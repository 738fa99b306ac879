// The client against the local server over a line that is cut and restored: the same server's
// feed keeps its rows on screen while it is read again, and a restarted server, which holds its
// seed again, comes to show it.
#include "protocol/client.h"

#include "line_relay.h"
#include "platform/date_time.h"
#include "platform/thread.h"
#include "protocol/client_msg.h"
#include "pump.h"
#include "seeded_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace protocol;
using namespace std::chrono_literals;
using test_support::pump_until;

namespace {

constexpr std::int32_t shanghai = 310100;

struct FeedAfterRestart : ::testing::Test {
    test_support::SeededServer server;
    test_support::LineRelay relay{server.port()};
    TClient client;

    FeedAfterRestart()
    {
        client.set_server_ip("127.0.0.1");
        client.set_port(relay.port());
        client.set_on_waite_event([] { platform::check_synchronize(); });
    }

    // Logged in as sh01 with the session held, the feed of Shanghai caught up.
    void log_in_and_catch_up(std::int64_t shown)
    {
        ASSERT_TRUE(client.connect());
        client.set_user("sh01");
        client.set_pass("sh01pass");
        client.set_softtype("1");
        const WaitResult login = client.login_and_wait(10000);
        ASSERT_TRUE(login && login->v > 0);
        client.hold_session({"sh01", "sh01pass", "1"});
        client.change_city(shanghai);
        ASSERT_TRUE(poll_until([&] {
            return in_feed(shown) && !client.is_on_get_city_msg() && client.last_get_city_msg_count() < 50;
        })) << "the feed caught up";
    }

    void cut_and_restore(bool restart)
    {
        relay.cut();
        if (restart)
            server.restart();
        ASSERT_TRUE(poll_until([&] { return !client.line_up(); }));
        relay.restore();
        ASSERT_TRUE(poll_until([&] { return client.line_up(); }));
    }

    bool in_feed(std::int64_t id) const
    {
        return std::ranges::any_of(client.client_msg_city(), [id](const auto& m) { return m->id() == id; });
    }

    // The main window's timer: the keep-alive, and the next city load whenever none is in flight
    // (or the last one is overdue), until pred holds.
    template <class Pred> bool poll_until(Pred pred)
    {
        return pump_until(
            [&] {
                if (pred())
                    return true;
                client.keep_line();
                const bool overdue = platform::milliseconds_between(platform::now(), client.get_city_msg_time()) > 3000;
                if (client.line_up() && (!client.is_on_get_city_msg() || overdue))
                    client.get_city_msg();
                return false;
            },
            10s);
    }
};

} // namespace

// A deal changes no count of the city's waybills: nothing but the new login tells the client
// that the waybill it saw concluded is open again.
TEST_F(FeedAfterRestart, AWaybillOpenAgainOnARestartedServerShowsInTheFeed)
{
    const std::int64_t taken = server.seed_waybill("电子元件");
    ASSERT_NO_FATAL_FAILURE(log_in_and_catch_up(taken));

    const WaitResult deal = client.deal_wait(taken, 0, "", 5000);
    ASSERT_TRUE(deal && deal->v > 0) << (deal ? deal->msg : "no answer");
    client.change_msg_deal(taken, true, deal->v);
    ASSERT_FALSE(in_feed(taken));

    ASSERT_NO_FATAL_FAILURE(cut_and_restore(true));

    EXPECT_TRUE(poll_until([&] { return in_feed(taken); }));
    EXPECT_EQ(client.city_feed_restarts(), 1) << "what was asked of the old server is stale";
}

using FeedAfterCut = FeedAfterRestart;

// Another station concludes a waybill while the line is cut: the rows stay on screen while the
// feed is read again, and then the feed is the server's. Nothing asked before is stale.
TEST_F(FeedAfterCut, TheSameServersFeedKeepsItsRowsUntilItIsReadAgain)
{
    const std::int64_t taken = server.seed_waybill("电子元件");
    ASSERT_NO_FATAL_FAILURE(log_in_and_catch_up(taken));
    const std::size_t shown = client.client_msg_city().size();

    relay.cut();
    TClient other;
    other.set_server_ip("127.0.0.1");
    other.set_port(server.port());
    other.set_on_waite_event([] { platform::check_synchronize(); });
    ASSERT_TRUE(other.connect());
    other.set_user("nj01");
    other.set_pass("nj01pass");
    other.set_softtype("1");
    const WaitResult login = other.login_and_wait(10000);
    ASSERT_TRUE(login && login->v > 0);
    const WaitResult deal = other.deal_wait(taken, 0, "", 5000);
    ASSERT_TRUE(deal && deal->v > 0) << (deal ? deal->msg : "no answer");
    ASSERT_NO_FATAL_FAILURE(cut_and_restore(false));

    std::size_t fewest = shown;
    ASSERT_TRUE(poll_until([&] {
        if (client.city_feed_reloads() > 0)
            return true;
        fewest = std::min(fewest, client.client_msg_city().size());
        return false;
    })) << "the feed was read again";
    EXPECT_EQ(fewest, shown);
    EXPECT_FALSE(in_feed(taken));
    EXPECT_EQ(client.client_msg_city().size(), shown - 1);
    EXPECT_EQ(client.city_feed_restarts(), 0);
}
