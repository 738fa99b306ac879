/*
 * Checks how TClient keeps two separate copies of a waybill current: one in the Pudong county
 * feed, and one that a screen took over from a search answer. The copies are updated through
 * refresh answers, status steps, deals and route choices. A refresh answer is a list of id/value
 * pairs, read by the low 32 bits of each value. A value of 10000 or more concludes the waybill
 * with statue value - 10000, and a smaller one sets the statue and clears the deal. The last tests
 * check which painted ids a refresh request asks for, in what order, and when they are forgotten.
 */
#include "protocol/client.h"

#include "clocks.h"
#include "platform/date_time.h"
#include "protocol/client_msg.h"
#include "protocol/requests.h"
#include "sent_requests.h"
#include "server_packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace protocol;
using namespace server_packets;

namespace {

constexpr std::int32_t shanghai = 310100;
constexpr std::int32_t pudong = 310115;
// Above 32 bits, so that the search index's shorter key is exercised.
constexpr std::int64_t shown_id = 0x1'0000'0001;
constexpr std::int64_t other_id = 0x1'0000'0002;

const TClientMsg* in_feed(const TClient& c, std::int64_t id)
{
    auto it = std::ranges::find_if(c.client_msg_city(), [id](const auto& m) { return m->id() == id; });
    return it == c.client_msg_city().end() ? nullptr : it->get();
}

bool in_county(const TClient& c, std::int64_t id)
{
    // County entries are plain pointers, matched here by id.
    return std::ranges::any_of(c.client_msg_xian(), [id](const TClientMsg* m) { return m->id() == id; });
}

// The same waybills in the Pudong feed and, as separate objects, in search results that a
// screen has taken over.
struct TwoCopies {
    TClient client;
    std::vector<std::shared_ptr<TClientMsg>> shown;

    TwoCopies()
    {
        // Both waybills go to Pudong by receive address and arrive concluded with statue 103. They
        // arrive once through a city load and once as search answer 0, which the fixture then
        // takes over.
        client.change_city_xian(shanghai, pudong);
        std::vector<Waybill> waybills = {
            {.id = shown_id, .city_id = shanghai, .address_id_receive = pudong, .statue = 103, .is_deal = true},
            {.id = other_id, .city_id = shanghai, .address_id_receive = pudong, .statue = 103, .is_deal = true},
        };
        client.do_on_cmd(city_load(waybills));
        client.do_on_cmd(search_answer(waybills));
        shown = client.take_search_answer(0).value().msgs;
    }

    const TClientMsg& search_copy(std::int64_t id) const
    {
        // Dereferences the first match without a check, so callers pass only the two ids loaded in
        // the constructor.
        return **std::ranges::find_if(shown, [id](const auto& m) { return m->id() == id; });
    }

    // get_flow_no_refresh returns falsy only when no id is registered; otherwise it also issues a
    // refresh request.
    bool registry_empty() { return !client.get_flow_no_refresh(); }
};

struct ShownTwice : testing::Test, TwoCopies {};

} // namespace

TEST_F(ShownTwice, ARefreshAnswerSetsBothCopiesAndAConcludedOneLeavesTheFeed)
{
    struct Case {
        std::int64_t value;
        std::int32_t statue;
        bool is_deal;
    } cases[] = {
        {10101, 101, true},
        {103, 103, false},
        {10000, 0, true},
        {9999, 9999, false},
        {-5, -5, false},
        {0x1'0000'2775, 101, true},         // only the low 32 bits count: 10101
        {-0x1'0000'0000 + 103, 103, false}, // high bits set, low 32 bits 103
        {0x7FFF'FFFF, 0x7FFF'FFFF - 10000, true},
    };
    // Each value is read by its low 32 bits: 0x1'0000'2775 gives 0x2775 = 10101, which means
    // statue 101, concluded. 10000 gives statue 0, concluded, while 9999 and -5 stay open. Each
    // case builds fresh copies so that no outcome carries into the next.
    for (const auto& c : cases) {
        TwoCopies fresh;
        SCOPED_TRACE(c.value);
        fresh.client.add_flow_no_refresh(shown_id);
        fresh.client.do_on_cmd(refresh_answer({shown_id, c.value}));

        const auto& found = fresh.search_copy(shown_id);
        EXPECT_EQ(found.statue(), c.statue);
        EXPECT_EQ(found.is_deal(), c.is_deal);
        const TClientMsg* city = in_feed(fresh.client, shown_id);
        // A concluded city copy leaves the feed and the county list. An open one stays with the
        // new statue and is_deal false.
        EXPECT_EQ(city == nullptr, c.is_deal);
        EXPECT_EQ(in_county(fresh.client, shown_id), !c.is_deal);
        if (city) {
            EXPECT_EQ(city->statue(), c.statue);
            EXPECT_FALSE(city->is_deal());
        }
        // Any answer for an id takes it out of the registry.
        EXPECT_TRUE(fresh.registry_empty());
        EXPECT_EQ(fresh.client.client_msg_city().size(), c.is_deal ? 1u : 2u);
        // Nothing may still point at a freed city copy.
        fresh.client.change_status_local(shown_id, 102);
        // The reload lands in the feed either way: as a duplicate that stays, or filed anew after
        // removal.
        fresh.client.do_on_cmd(city_load({{.id = shown_id, .city_id = shanghai}}));
        EXPECT_NE(in_feed(fresh.client, shown_id), nullptr);
    }
}

TEST_F(ShownTwice, AnOddLastValueIsIgnored)
{
    client.add_flow_no_refresh(other_id);
    // The pairs are (shown_id, 102) and (77, 10100). The lone other_id at the end has no value and
    // is skipped.
    client.do_on_cmd(refresh_answer({shown_id, 102, 77, 10100, other_id}));
    EXPECT_EQ(in_feed(client, shown_id)->statue(), 102);
    EXPECT_EQ(in_feed(client, other_id)->statue(), 103);
    EXPECT_FALSE(registry_empty()); // other_id was not answered
}

TEST_F(ShownTwice, AnAnswerForAnUnknownIdOnlyLeavesTheRegistry)
{
    // 42 matches no waybill, so the concluding value 10101 touches nothing but its registry entry.
    client.add_flow_no_refresh(42);
    client.do_on_cmd(refresh_answer({42, 10101}));
    EXPECT_TRUE(registry_empty());
    EXPECT_EQ(client.client_msg_city().size(), 2u);
}

TEST_F(ShownTwice, ASearchCopyIsReachedOnlyByItsWholeId)
{
    // This id shares its low 32 bits with shown_id. Although search answers are filed by those
    // bits, none of the four updates below may land on the search copy.
    const std::int64_t same_low_bits = 0x2'0000'0001;
    client.do_on_cmd(refresh_answer({same_low_bits, 10102}));
    client.change_status_local(same_low_bits, 100);
    client.change_msg_deal(same_low_bits, false, 9);
    client.set_msg_path(same_low_bits, "甲站->乙站\t310100,320100");
    const auto& found = search_copy(shown_id);
    EXPECT_EQ(found.statue(), 103);
    EXPECT_TRUE(found.is_deal());
    EXPECT_EQ(found.deal_user_id(), 0);
    EXPECT_TRUE(found.path_city_id.empty());
}

TEST_F(ShownTwice, AnAnswerLongerThanTheReceiveAreaIsDroppedWhole)
{
    // These are 201 id/value pairs. The answer is dropped as a whole, so shown_id stays in the
    // feed and stays registered.
    std::vector<std::int64_t> values(402, 10101);
    values[0] = shown_id;
    client.add_flow_no_refresh(shown_id);
    client.do_on_cmd(refresh_answer(values));
    EXPECT_EQ(client.client_msg_city().size(), 2u);
    EXPECT_FALSE(search_copy(shown_id).is_deal() && search_copy(shown_id).statue() == 101);
    EXPECT_FALSE(registry_empty());
}

TEST_F(ShownTwice, StatusStepsReachBothCopies)
{
    // change_status_local and set_msg_statue_by_id both reach the feed copy and the search copy.
    // Id 42 matches neither and is ignored, and no status step removes a waybill from the feed.
    client.change_status_local(shown_id, 101);
    client.set_msg_statue_by_id(other_id, 12);
    client.change_status_local(42, 100);
    EXPECT_EQ(in_feed(client, shown_id)->statue(), 101);
    EXPECT_EQ(search_copy(shown_id).statue(), 101);
    EXPECT_EQ(in_feed(client, other_id)->statue(), 12);
    EXPECT_EQ(search_copy(other_id).statue(), 12);
    EXPECT_EQ(client.client_msg_city().size(), 2u);
}

TEST_F(ShownTwice, ADealConcludesTheCityCopyAndKeepsTheSearchCopy)
{
    // Concluding removes the city copy from the feed and the county list but only updates the
    // search copy.
    client.change_msg_deal(shown_id, true, 77);
    EXPECT_EQ(in_feed(client, shown_id), nullptr);
    EXPECT_FALSE(in_county(client, shown_id));
    EXPECT_TRUE(search_copy(shown_id).is_deal());
    EXPECT_EQ(search_copy(shown_id).deal_user_id(), 77);
    client.change_status_local(shown_id, 101); // the city index let go of it too

    client.change_msg_deal(other_id, false, 0); // was concluded when it arrived
    // Clearing the deal reaches both copies and leaves the feed entry in place.
    ASSERT_NE(in_feed(client, other_id), nullptr);
    EXPECT_FALSE(in_feed(client, other_id)->is_deal());
    EXPECT_FALSE(search_copy(other_id).is_deal());
}

TEST_F(ShownTwice, AChosenRouteRewritesBothCopies)
{
    struct Case {
        const char* deal_param;
        std::int32_t type_id, statue, city_id_end;
        const char* path;
        const char* station_from;
        const char* station_to;
        std::vector<std::int32_t> path_city_id;
    } cases[] = {
        {"北京站->南京站->上海站\t110100,320100,310100",
         4,
         11,
         320100,
         "北京站->南京站->上海站",
         "北京站",
         "南京站",
         {110100, 320100, 310100}},
        {"北京站->上海站\t110100,310100", 3, 0, 310100, "北京站->上海站", "北京站", "上海站", {110100, 310100}},
        {"北京站->上海站\t110100,320100,310100",
         4,
         11,
         320100,
         "北京站->上海站",
         "甲站",
         "乙站",
         {110100, 320100, 310100}},
        {"北京站->南京站->上海站\t110100,310100",
         3,
         0,
         310100,
         "北京站->南京站->上海站",
         "甲站",
         "乙站",
         {110100, 310100}},
        {"a->b\t1,2,3,4,5,6,7,8,9,10,11", 4, 11, 2, "a->b", "甲站", "乙站", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a->b\t110100,abc", 3, 0, 0, "a->b", "a", "b", {110100, 0}},
        {"a->b\t110100", 3, 103, 1, "_", "甲站", "乙站", {110100}},
        {"北京站->上海站", 3, 103, 1, "_", "甲站", "乙站", {}},
        {"a->b\t1,2\tx", 3, 103, 1, "_", "甲站", "乙站", {}},
        {"\t", 3, 103, 1, "_", "甲站", "乙站", {}},
        {"", 3, 103, 1, "_", "甲站", "乙站", {}},
    };
    // The parameter is a path, a tab and a comma list of city ids. More than two cities make type
    // 4 with statue 11 and the second city as city_id_end; exactly two make type 3 with statue 0
    // and the last city as city_id_end. The path follows in both cases, and station names follow
    // only when the path has as many stations as there are cities. Past 10 cities the rest are
    // cut, and a non-number reads as 0. One city replaces only the city list, and with no city ids
    // or not exactly one tab the city list is emptied while all else stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deal_param);
        TwoCopies fresh;
        // Both copies first get the same plain state, so each case shows what set_msg_path changes
        // and what it leaves.
        for (auto* m : {const_cast<TClientMsg*>(in_feed(fresh.client, shown_id)),
                        const_cast<TClientMsg*>(&fresh.search_copy(shown_id))}) {
            m->set_type_id(3);
            m->set_city_id_end(1);
            m->set_path("_");
            m->set_station_from("甲站");
            m->set_station_to("乙站");
            m->path_city_id = {9};
        }
        fresh.client.set_msg_path(shown_id, c.deal_param);
        for (const TClientMsg* m : {in_feed(fresh.client, shown_id), &fresh.search_copy(shown_id)}) {
            EXPECT_EQ(m->type_id(), c.type_id);
            EXPECT_EQ(m->statue(), c.statue);
            EXPECT_EQ(m->city_id_end(), c.city_id_end);
            EXPECT_EQ(m->path(), c.path);
            EXPECT_EQ(m->station_from(), c.station_from);
            EXPECT_EQ(m->station_to(), c.station_to);
            EXPECT_EQ(m->path_city_id, c.path_city_id);
        }
    }
}

TEST(StatusRefreshRequest, AnEmptyRegistrySendsNothingButRenewsTheTime)
{
    TClient client;
    {
        test_support::FixedClock clock(45000.75);
        // With nothing registered no request is made, yet the refresh time is still renewed to the
        // clock.
        EXPECT_FALSE(client.get_flow_no_refresh());
    }
    EXPECT_EQ(client.get_flow_no_refresh_time(), 45000.75);
    EXPECT_EQ(client.echo(), 1); // no sequence number was spent
}

namespace {

// One millisecond, in the clock's unit of days.
constexpr double ms = 1 / test_support::ms_per_day;

// The requests a client sends, and the refresh requests among them as sets of ids.
struct Refreshes : SentRequests {
    test_support::FixedClock clock{45000.5};

    // Requests can be captured only from a connected client.
    Refreshes() { EXPECT_TRUE(client.connect()); }

    void paint(std::int64_t id, double at_ms)
    {
        clock.set(45000.5 + at_ms * ms);
        // Registers the id at the given time; painting an id again renews its time without adding
        // a second entry.
        client.add_flow_no_refresh(id);
    }

    std::set<std::int64_t> asked_at(double at_ms)
    {
        clock.set(45000.5 + at_ms * ms);
        // Collects the request's ids as a set, so order within one request isn't checked.
        auto no = client.get_flow_no_refresh();
        if (!no)
            return {};
        auto request = next_request();
        EXPECT_EQ(read_head(request)->id, no);
        auto ids = read_request_flow_no_refresh(request);
        return ids ? std::set<std::int64_t>(ids->begin(), ids->end()) : std::set<std::int64_t>{};
    }

    static std::set<std::int64_t> range(std::int64_t first, std::int64_t last)
    {
        std::set<std::int64_t> out;
        for (auto id = first; id <= last; ++id)
            out.insert(id);
        return out;
    }
};

} // namespace

// The rows painted last are asked for first; ids that got no answer wait until every other id
// had its turn, and an answer takes an id out.
TEST_F(Refreshes, TheLastPaintedGoFirstAndTheRestTakeTurns)
{
    // Ids 1 to 120 are painted at 1 to 120 ms, then 120 again. A request holds 50 ids, so the
    // first request takes the 50 painted last, 71 to 120.
    for (std::int64_t id = 1; id <= 120; ++id)
        paint(id, static_cast<double>(id));
    paint(120, 121); // again: renews, does not add

    EXPECT_EQ(asked_at(200), range(71, 120));
    paint(5, 300);
    // The newly painted 5 goes first, followed by the 49 most recent ids never asked: 70 down to
    // 22.
    auto second = asked_at(400);
    EXPECT_EQ(second, [] {
        auto ids = range(22, 70);
        ids.insert(5);
        return ids;
    }());
    std::vector<std::int64_t> answer;
    for (auto id : second)
        answer.insert(answer.end(), {id, 103});
    // Answering all 50 removes them from the registry.
    client.do_on_cmd(refresh_answer(answer));

    // Ids never asked come before those already asked. The 20 left of 1 to 21 fill first, then the
    // last 30 painted among the unanswered 71 to 120.
    auto third = asked_at(500);
    auto expected = range(1, 21);
    expected.erase(5);
    expected.merge(range(91, 120)); // unanswered since the first request, the last painted of them
    EXPECT_EQ(third, expected);
}

// A waybill not painted again for 15 s has left the screen and is no longer asked for.
TEST_F(Refreshes, IdsNotPaintedForAWhileAreForgotten)
{
    struct Case {
        std::int64_t id;
        double painted_ms_ago;
        bool asked;
    } cases[] = {
        {1, 0, true}, {2, 14999, true}, {3, 15000, true}, {4, 15001, false}, {5, 600000, false},
    };
    // An id painted exactly 15000 ms ago is still asked, while one painted 15001 ms ago is
    // forgotten.
    const double now_ms = 600000;
    for (const auto& c : cases)
        paint(c.id, now_ms - c.painted_ms_ago);
    std::set<std::int64_t> expected;
    for (const auto& c : cases)
        if (c.asked)
            expected.insert(c.id);
    EXPECT_EQ(asked_at(now_ms), expected);
    // 15001 ms later even id 1 is too old, so no request is made.
    EXPECT_EQ(asked_at(now_ms + 15001), std::set<std::int64_t>{});
}
