#include "datamodule/tdm.h"

#include "dm_fixtures.h"
#include "peer_packets.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dm_test;
using datamodule::TDM;

namespace {

// The polling step against a client without a connection: requests only queue up, and
// whether one was asked for shows in its time stamp, which the client sets to "now".
struct Polling : ::testing::Test {
    const platform::TDateTime t0 = 45'000.25;
    test_support::FixedClock clock{t0};
    DmParts parts;
    std::unique_ptr<TDM> dm = parts.make_dm();

    protocol::TClient& client() { return dm->client(); }
    void at(std::int64_t ms) { clock.set(t0 + static_cast<double>(ms) / test_support::ms_per_day); }
    bool city_load_asked() { return client().get_city_msg_time() == clock.now(); }
    bool refresh_asked() { return client().get_flow_no_refresh_time() == clock.now(); }

    // A city load asked at t0, whose flow list announced `announced` waybills.
    void city_load_at_t0(bool still_in_flight, std::int32_t announced)
    {
        at(0);
        auto seq = static_cast<std::uint32_t>(*client().get_city_msg());
        std::vector<std::int32_t> flow_nos(static_cast<std::size_t>(announced));
        std::vector<std::int64_t> ids(static_cast<std::size_t>(announced));
        for (std::int32_t i = 0; i < announced; ++i) {
            flow_nos[static_cast<std::size_t>(i)] = i + 1;
            ids[static_cast<std::size_t>(i)] = 1000 + i;
        }
        client().do_on_cmd(protocol::build_packet([&](protocol::Buffer b) {
            return protocol::make_reply_city_flow_list(b, {seq, protocol::notify_get_city_msg, flow_nos, ids});
        }));
        if (!still_in_flight)
            client().do_on_cmd(test_support::result_packet({seq, protocol::cmd_get_city_msg, 1, announced, ""}));
    }
};

} // namespace

TEST_F(Polling, NothingIsAskedBeforeTheLogin)
{
    dm->do_on_timer();
    EXPECT_FALSE(city_load_asked());
    EXPECT_FALSE(refresh_asked());
}

TEST_F(Polling, FirstStepAfterTheLoginAsksForBoth)
{
    client().set_logined(true);
    dm->do_on_timer();
    EXPECT_TRUE(city_load_asked());
    EXPECT_TRUE(refresh_asked());
}

TEST_F(Polling, StatusRefreshRunsOnceMoreThan4000msHavePassed)
{
    client().set_logined(true);
    dm->do_on_timer();
    at(4000);
    dm->do_on_timer();
    EXPECT_FALSE(refresh_asked());
    at(4001);
    dm->do_on_timer();
    EXPECT_TRUE(refresh_asked());
}

TEST_F(Polling, CityLoadThresholds)
{
    struct Case {
        const char* name;
        std::int64_t age_ms;
        bool in_flight;
        std::int32_t announced;
        bool city_changed;
        bool asks;
    };
    const Case cases[] = {
        {"in flight, 2000 ms", 2000, true, 0, false, false},
        {"in flight, exactly 3000 ms", 3000, true, 0, false, false},
        {"in flight, 3001 ms: asked again", 3001, true, 0, false, true},
        {"in flight, 800 ms, nearly full page", 800, true, 41, false, false},
        {"idle, exactly 1500 ms", 1500, false, 0, false, false},
        {"idle, 1501 ms", 1501, false, 0, false, true},
        {"idle, 800 ms, 41 announced", 800, false, 41, false, true},
        {"idle, 800 ms, 40 announced", 800, false, 40, false, false},
        {"idle, 800 ms, city changed", 800, false, 40, true, true},
        {"idle, exactly 500 ms, 41 announced", 500, false, 41, false, false},
        {"idle, exactly 500 ms, city changed", 500, false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm = parts.make_dm();
        client().set_logined(true);
        client().set_city_id(310100);
        city_load_at_t0(c.in_flight, c.announced);
        dm->do_on_timer(); // too young to ask; remembers the city
        if (c.city_changed)
            client().set_city_id(client().city_id() + 1);

        at(c.age_ms);
        dm->do_on_timer();

        EXPECT_EQ(city_load_asked(), c.asks);
    }
}

TEST_F(Polling, CityChangeBeforeTheLoginIsStillSeenAfterIt)
{
    city_load_at_t0(false, 0);
    client().set_city_id(320100);
    at(100);
    dm->do_on_timer(); // not logged in: must not take the new city as seen

    client().set_logined(true);
    at(800);
    dm->do_on_timer();

    EXPECT_TRUE(city_load_asked());
}

TEST_F(Polling, CityChangeAsksAtTheNextStep)
{
    client().set_logined(true);
    city_load_at_t0(false, 0);
    dm->do_on_timer();
    at(1);

    dm->change_client_city(320100);
    dm->do_on_timer();

    EXPECT_TRUE(city_load_asked());
    EXPECT_EQ(client().city_id(), 320100);
}

// The main window's tick sleeps until the step has something to do: the due time it is given
// is the first moment at which the step asks.
TEST_F(Polling, TheDueTimeIsTheFirstMomentTheStepAsks)
{
    struct Case {
        const char* name;
        std::int32_t announced;
        // The last status refresh, relative to the city load at t0.
        std::int64_t refresh_at_ms;
        std::int64_t due_at_ms;
    };
    const Case cases[] = {
        {"the city load's 1500 ms", 0, 0, 1501},
        {"a nearly full page's 500 ms", 41, 0, 501},
        {"the status refresh's 4000 ms", 0, -3000, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set_up = [&] {
            dm = parts.make_dm();
            client().set_logined(true);
            at(c.refresh_at_ms - 4001);
            dm->do_on_timer(); // asks for both
            at(c.refresh_at_ms);
            client().get_flow_no_refresh();
            city_load_at_t0(false, c.announced);
            at(100);
            dm->do_on_timer();
        };
        set_up();
        EXPECT_EQ(dm->poll_due_ms(), c.due_at_ms - 100);
        at(c.due_at_ms - 1);
        dm->do_on_timer();
        EXPECT_FALSE(city_load_asked() || refresh_asked());

        set_up();
        at(c.due_at_ms);
        dm->do_on_timer();
        EXPECT_TRUE(city_load_asked() || refresh_asked());
        EXPECT_GT(dm->poll_due_ms(), 0);
    }
}

// A load in flight is answered at any moment once its gate has passed; logged out, nothing is
// ever due.
TEST_F(Polling, PastItsGateALoadInFlightIsWatchedAndLoggedOutNothingIsDue)
{
    EXPECT_EQ(dm->poll_due_ms(), std::numeric_limits<std::int64_t>::max());
    client().set_logined(true);
    city_load_at_t0(true, 0);
    client().get_flow_no_refresh();
    dm->do_on_timer();
    EXPECT_EQ(dm->poll_due_ms(), 1501);
    at(1600);
    dm->do_on_timer();
    EXPECT_FALSE(city_load_asked());
    EXPECT_EQ(dm->poll_due_ms(), 0);
}
