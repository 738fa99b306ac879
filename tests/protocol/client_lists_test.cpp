/*
 * Drives a TClient with packets built by the server_packets helpers and checks the lists it keeps:
 * the city feed with its optional county sublist, search answers filed by request number, and
 * waybills fetched one by one. A city load arrives as a flow list, then waybills, then a result.
 * While a load is open, its waybills are judged against the current city; waybills outside any
 * load go to the pending search answer. The fixture starts every test on Shanghai without a
 * county. The paging cases at the end check which flow-number window get_city_msg asks for next.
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
#include <functional>
#include <limits>

using namespace protocol;
using namespace server_packets;
using test_support::FakePeer;

namespace {

constexpr std::int32_t shanghai = 310100;
constexpr std::int32_t pudong = 310115;
constexpr std::int32_t nanjing = 320100;
constexpr std::int32_t beijing = 110100;
// Largest flow number. The paging cases expect it as last_flow_no when the request sets no upper
// bound, and as first_flow_no once the held flow numbers reach it.
constexpr std::int32_t open_end = std::numeric_limits<std::int32_t>::max();

// Returns ids in list order, so each comparison checks order as well as membership. It serves both
// the owning feed and the pointer-based county list.
std::vector<std::int64_t> ids(const auto& list)
{
    std::vector<std::int64_t> out;
    for (const auto& m : list)
        out.push_back(m->id());
    return out;
}

// Finds a feed entry by its whole 64-bit id. Null means the waybill was never kept, was evicted,
// or left the feed when concluded.
const TClientMsg* in_feed(const TClient& c, std::int64_t id)
{
    auto it = std::ranges::find_if(c.client_msg_city(), [id](const auto& m) { return m->id() == id; });
    return it == c.client_msg_city().end() ? nullptr : it->get();
}

// Builds n waybills with consecutive ids from first_id, all starting in one city, with every other
// field left at its default.
std::vector<Waybill> city_waybills(std::int64_t first_id, std::size_t n, std::int32_t city = shanghai)
{
    std::vector<Waybill> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({.id = first_id + static_cast<std::int64_t>(i), .city_id = city});
    return out;
}

struct FeedClient : testing::Test {
    TClient client;
    // Every test below starts on Shanghai without a county, so no county list is kept until a test
    // calls change_city_xian.
    FeedClient() { client.change_city(shanghai); }
};

} // namespace

TEST_F(FeedClient, ALoadKeepsOnlyWaybillsThatConcernTheCity)
{
    // Flow list pairs are {flow number, id}. Waybill 4 starts in Shanghai but is unlisted, so it
    // is dropped. Waybills 6 and 7 are also unlisted, but they end in or pass through Shanghai, so
    // they are kept with flow number 0. Waybill 2 is listed but concerns only Nanjing.
    client.do_on_cmd(batch({
        flow_list({{7, 1}, {20, 2}, {8, 3}, {11, 5}}),
        waybill({.id = 1, .city_id = shanghai}),
        waybill({.id = 2, .city_id = nanjing}), // listed, elsewhere
        waybill({.id = 3, .city_id = nanjing, .city_id_end = shanghai}),
        waybill({.id = 4, .city_id = shanghai}), // not listed: city alone is not enough
        waybill({.id = 5, .city_id = beijing, .path_city_id = {beijing, shanghai, nanjing}}),
        waybill({.id = 6, .city_id = nanjing, .city_id_end = shanghai}), // not listed, ends here
        waybill({.id = 7, .city_id = beijing, .path_city_id = {beijing, shanghai}}),
        result(cmd_get_city_msg, 123456),
    }));

    EXPECT_EQ(ids(client.client_msg_city()), (std::vector<std::int64_t>{1, 3, 5, 6, 7}));
    std::vector<std::int32_t> flows;
    for (const auto& m : client.client_msg_city())
        flows.push_back(m->city_flow_no);
    EXPECT_EQ(flows, (std::vector<std::int32_t>{7, 8, 11, 0, 0}));
    // Flow 20 belonged to the dropped waybill 2, so the maximum is 11. last_get_city_msg_count is
    // the 4 entries of the flow list, not the 5 kept waybills.
    EXPECT_EQ(client.city_flow_no_max(), 11);
    EXPECT_EQ(client.last_get_city_msg_count(), 4);
    EXPECT_FALSE(client.is_on_get_city_msg());
    // The result's second value becomes all_msg_count, and none of the dropped waybills spilled
    // into the search list.
    EXPECT_EQ(client.all_msg_count(), 123456);
    EXPECT_TRUE(client.client_msg_search().empty());
}

TEST_F(FeedClient, AWaybillThatIsAlreadyStoredIsDropped)
{
    // The second copy of id 1 in the same batch is dropped as well, so the stored statue stays 103
    // rather than 101.
    client.do_on_cmd(
        batch({flow_list({{3, 1}, {4, 2}}), waybill({.id = 1, .city_id = shanghai, .statue = 103}),
               waybill({.id = 1, .city_id = shanghai, .statue = 101}), waybill({.id = 2, .city_id = shanghai})}));
    // An overlapping load sends the same waybill again.
    client.do_on_cmd(batch(
        {flow_list({{30, 1}}), waybill({.id = 1, .city_id = shanghai, .statue = 102}), result(cmd_get_city_msg)}));

    // The repeat in the later load leaves the stored entry alone: statue 103 and flow number 3
    // survive. Its listed flow 30 still raises the maximum, unlike flow 20 of the unrelated
    // waybill in the previous test.
    EXPECT_EQ(ids(client.client_msg_city()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(in_feed(client, 1)->statue(), 103);
    EXPECT_EQ(in_feed(client, 1)->city_flow_no, 3);
    EXPECT_EQ(client.city_flow_no_max(), 30); // the next page still starts after it
}

TEST_F(FeedClient, CountyListHoldsTheWaybillsSentFromOrToTheCounty)
{
    client.change_city_xian(shanghai, pudong);
    client.do_on_cmd(city_load({
        {.id = 1, .city_id = shanghai, .address_id_receive = pudong},
        {.id = 2, .city_id = shanghai, .address_id_send = pudong},
        {.id = 3, .city_id = shanghai, .address_id_send = 310101, .address_id_receive = 310104},
        {.id = 4, .city_id = shanghai, .address_id_send = pudong, .address_id_receive = pudong},
    }));
    EXPECT_EQ(ids(client.client_msg_city()), (std::vector<std::int64_t>{1, 2, 3, 4}));
    // Ids 1, 2 and 4 have Pudong as their receive or send address. Id 3 names two other addresses,
    // so it stays in the city feed only.
    EXPECT_EQ(ids(client.client_msg_xian()), (std::vector<std::int64_t>{1, 2, 4}));

    client.change_city(shanghai); // the whole city: no county list
    // Dropping the county empties the feed, as the place-change test shows, so this load's id 1 is
    // the feed's only entry.
    client.do_on_cmd(city_load({{.id = 1, .city_id = shanghai, .address_id_receive = pudong}}));
    EXPECT_EQ(client.client_msg_city().size(), 1u);
    EXPECT_TRUE(client.client_msg_xian().empty());
}

TEST_F(FeedClient, TheFullFeedEvictsItsOldestAlsoFromTheCountyListAndTheIndex)
{
    client.change_city_xian(shanghai, pudong);
    auto feed = city_waybills(1, 5000);
    feed[0].address_id_receive = pudong; // ids 1 and 3 are in the county
    feed[2].address_id_send = pudong;
    client.do_on_cmd(city_load(feed));
    ASSERT_EQ(client.client_msg_city().size(), 5000u);
    EXPECT_EQ(ids(client.client_msg_xian()), (std::vector<std::int64_t>{1, 3}));

    // Waybill 5001, listed under flow number 5000, overflows the 5000-entry feed. The oldest
    // entry, id 1, leaves both the feed and the county list.
    client.do_on_cmd(city_load({{.id = 5001, .city_id = shanghai}}, 5000));
    EXPECT_EQ(client.client_msg_city().size(), 5000u);
    EXPECT_EQ(client.client_msg_city().front()->id(), 2);
    EXPECT_EQ(ids(client.client_msg_xian()), (std::vector<std::int64_t>{3}));

    // Adding 5002 evicts id 2, which was never in the county, so the county list keeps 3 and gains
    // 5002.
    client.do_on_cmd(city_load({{.id = 5002, .city_id = shanghai, .address_id_receive = pudong}}, 5001));
    EXPECT_EQ(ids(client.client_msg_xian()), (std::vector<std::int64_t>{3, 5002}));

    // The evicted waybill left the index too: when it comes again it is filed anew.
    client.do_on_cmd(city_load({{.id = 1, .city_id = shanghai, .address_id_receive = pudong}}, 5002));
    // Re-filing id 1 evicts id 3 in turn, leaving the county list as 5002 then 1, in arrival
    // order.
    EXPECT_EQ(client.client_msg_city().size(), 5000u);
    EXPECT_EQ(client.client_msg_city().back()->id(), 1);
    EXPECT_EQ(ids(client.client_msg_xian()), (std::vector<std::int64_t>{5002, 1}));
    client.change_status_local(3, 101); // evicted: nothing to reach
    // The re-filed id 1 was listed under 5002 as well, so the maximum stays at the highest flow
    // number loaded.
    EXPECT_EQ(client.city_flow_no_max(), 5002);
}

TEST_F(FeedClient, ChangingThePlaceStartsAFreshFeedUnlessNothingChanges)
{
    test_support::FixedClock clock(45000.5);
    client.change_city_xian(shanghai, pudong);
    client.do_on_cmd(city_load({{.id = 1, .city_id = shanghai, .address_id_send = pudong}}, 40));

    // The same city and county again cause no reset, so the loaded waybill stays.
    client.change_city_xian(shanghai, pudong);
    EXPECT_EQ(client.client_msg_city().size(), 1u);

    client.change_city(shanghai); // same city, but the county goes
    EXPECT_EQ(client.xian_id(), 0);
    EXPECT_TRUE(client.client_msg_city().empty());
    EXPECT_TRUE(client.client_msg_xian().empty());
    EXPECT_EQ(client.city_flow_no_max(), -1);
    EXPECT_EQ(client.last_get_city_msg_count(), 0);
    // The reset sets the feed request time to exactly one day before the fixed clock: 45000.5 - 1
    // = 44999.5.
    EXPECT_EQ(client.get_city_msg_time(), 44999.5);

    client.do_on_cmd(city_load({{.id = 1, .city_id = shanghai}}, 40));
    // The place is again unchanged, now without a county, so the feed and its maximum of 40
    // survive.
    client.change_city(shanghai);
    EXPECT_EQ(client.client_msg_city().size(), 1u);
    EXPECT_EQ(client.city_flow_no_max(), 40);
}

TEST_F(FeedClient, ALoadInFlightIsJudgedAgainstTheNewCity)
{
    // This flow list opens a load while the city is Shanghai, and changing the city leaves that
    // load open.
    client.do_on_cmd(flow_list({{1, 1}, {2, 2}}));
    client.change_city(nanjing);
    client.do_on_cmd(
        batch({waybill({.id = 1, .city_id = shanghai}), waybill({.id = 2, .city_id = shanghai, .city_id_end = nanjing}),
               result(cmd_get_city_msg)}));
    // Waybill 1, listed and from Shanghai, is judged against Nanjing and dropped. Waybill 2 ends
    // in Nanjing and is kept. Neither one reaches the search list, because the load was still
    // open.
    EXPECT_EQ(ids(client.client_msg_city()), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(client.client_msg_search().empty());
}

TEST_F(FeedClient, AMalformedWaybillIsDroppedAndTheBatchGoesOn)
{
    auto bad = waybill({.id = 1, .city_id = shanghai});
    bad.resize(msg_rec_size); // the fixed part alone: its texts would run past the packet
    bad[10] = msg_rec_body_size & 0xFF;
    bad[11] = msg_rec_body_size >> 8;
    client.do_on_cmd(batch({flow_list({{1, 1}, {2, 2}}), bad, waybill({.id = 2, .city_id = shanghai})}));
    // Only the malformed record is lost. The load stays open, and the listed waybill 2 is still
    // kept.
    EXPECT_EQ(ids(client.client_msg_city()), (std::vector<std::int64_t>{2}));
}

TEST_F(FeedClient, AnEmptyFlowListLeavesNoLoadOpen)
{
    // An empty flow list opens no load, so the waybill after it becomes a search result and the
    // list count stays 0.
    client.do_on_cmd(batch({flow_list({}), waybill({.id = 1, .city_id = shanghai})}));
    EXPECT_TRUE(client.client_msg_city().empty());
    EXPECT_EQ(ids(client.client_msg_search()), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(client.last_get_city_msg_count(), 0);
}

TEST_F(FeedClient, SearchResultsAreKeyedByTheLow32BitsOfTheId)
{
    const std::int64_t first = 0x1'0000'0005, same_key = 0x2'0000'0005;
    // Both large ids have low 32 bits equal to 5, so the second is taken for the first and
    // dropped. The repeated 7 is dropped the same way.
    client.do_on_cmd(search_answer({{.id = first}, {.id = same_key}, {.id = 7}, {.id = 7}}));
    // Request number 0 is where search_answer files an answer when the test gives it no number, as
    // the later tests also rely on.
    EXPECT_EQ(ids(client.take_search_answer(0).value().msgs), (std::vector<std::int64_t>{first, 7}));
}

// Answers follow one another whole on the line, however the hand-overs cut them; each is
// kept for the request it answers until that request's screen takes it.
TEST_F(FeedClient, EachSearchAnswerIsFiledUnderItsRequest)
{
    // Answer 7 arrives whole. The notify then opens a new answer, whose waybill 3 waits for a
    // result.
    client.do_on_cmd(batch({search_answer({{.id = 1}, {.id = 2}}, 7), notify(notify_search_msg), waybill({.id = 3})}));
    EXPECT_FALSE(client.take_search_answer(8)) << "its result has not come";

    client.search_msg({}); // a search sent meanwhile does not cut the answer that is arriving
    // This result names request 8, so waybills 3 and 1 are filed under 8 and take_search_answer(8)
    // now succeeds.
    client.do_on_cmd(batch({waybill({.id = 1}), result(cmd_search_msg, 2, 8)}));

    auto eight = client.take_search_answer(8);
    ASSERT_TRUE(eight);
    EXPECT_EQ(ids(eight->msgs), (std::vector<std::int64_t>{3, 1}));
    // result.id_msg keeps the result packet's second value, 2.
    EXPECT_EQ(eight->result.id_msg, 2);
    auto seven = client.take_search_answer(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(ids(seven->msgs), (std::vector<std::int64_t>{1, 2}));
    EXPECT_NE(seven->msgs[0], eight->msgs[1]) << "each answer has its own copies";
    EXPECT_FALSE(client.take_search_answer(7)) << "taken once";
    // Once every answer is closed and taken, nothing waits in the search list.
    EXPECT_TRUE(client.client_msg_search().empty());
}

TEST_F(FeedClient, AnswersNobodyTakesAreDroppedOldestFirst)
{
    // Files kept + 1 answers, numbered from 1. The oldest, 1, is dropped, while every number from
    // 2 to kept + 1 stays takeable.
    const auto kept = static_cast<std::uint32_t>(TClient::search_answers_kept);
    for (std::uint32_t no = 1; no <= kept + 1; ++no)
        client.do_on_cmd(search_answer({{.id = no}}, no));
    EXPECT_FALSE(client.take_search_answer(1));
    for (std::uint32_t no = 2; no <= kept + 1; ++no)
        EXPECT_TRUE(client.take_search_answer(static_cast<std::int32_t>(no))) << no;
}

// A server that sends waybills without end, inside an answer or outside any, costs bounded
// memory: an answer keeps the first ones up to the limit.
TEST_F(FeedClient, AnAnswerKeepsABoundedNumberOfWaybills)
{
    const std::size_t limit = TClient::search_answer_limit;
    // Both passes run on one client. Taking answer 5 empties the search list, so the second pass
    // starts from nothing.
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "inside an answer" : "outside any answer");
        Bytes flood = opened ? notify(notify_search_msg) : Bytes{};
        for (std::size_t i = 1; i <= limit + 100; ++i)
            append(flood, waybill({.id = static_cast<std::int64_t>(i)}));
        client.do_on_cmd(flood);
        // With or without the opening notify, the search list stops growing at the limit.
        EXPECT_EQ(client.client_msg_search().size(), limit);
        client.do_on_cmd(result(cmd_search_msg, 0, 5));
        auto answer = client.take_search_answer(5);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->msgs.size(), limit);
        // The last kept id equals the limit: the earliest waybills stay and the 100 after them are
        // dropped.
        EXPECT_EQ(answer->msgs.back()->id(), static_cast<std::int64_t>(limit));
    }
}

TEST_F(FeedClient, ANotifyOpensTheAnswerItNames)
{
    client.do_on_cmd(batch({notify(notify_search_msg), waybill({.id = 1}), waybill({.id = 2})}));
    client.do_on_cmd(notify(99));
    client.do_on_cmd(notify(notify_get_city_msg)); // a city list of no entries
    // Neither the unknown code 99 nor the empty city list disturbed the two pending results.
    EXPECT_EQ(client.client_msg_search().size(), 2u);

    // Each of these codes starts a fresh answer and drops the unfinished one, so only waybill 2 is
    // left after the second notify.
    for (auto code : {notify_search, notify_search_msg}) {
        client.do_on_cmd(batch({notify(code), waybill({.id = 1})}));
        client.do_on_cmd(batch({notify(code), waybill({.id = 2})}));
        EXPECT_EQ(ids(client.client_msg_search()), (std::vector<std::int64_t>{2})) << code;
    }

    // A data-action reply stores the text it carries as data_action_result, and notify_data_action
    // clears it again.
    client.do_on_cmd(build_packet([](Buffer b) { return make_reply_data_action(b, {0, "", "甲站\t1\t", "", ""}); }));
    EXPECT_EQ(client.data_action_result(), "甲站\t1\t");
    client.do_on_cmd(notify(notify_data_action));
    EXPECT_EQ(client.data_action_result(), "");
}

TEST_F(FeedClient, WaybillsAfterTheLoadsResultAreSearchResults)
{
    // The load's result closes the load. Waybill 2 was dropped inside the load and does not become
    // a search result, while waybill 3, after the result, does.
    client.do_on_cmd(batch({notify(notify_search_msg), flow_list({{1, 1}}), waybill({.id = 1, .city_id = shanghai}),
                            waybill({.id = 2, .city_id = nanjing}), result(cmd_get_city_msg),
                            waybill({.id = 3, .city_id = nanjing})}));
    EXPECT_EQ(ids(client.client_msg_city()), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids(client.client_msg_search()), (std::vector<std::int64_t>{3}));
}

// A dropped line took the load's result with it; the next answer is a search's all the same.
TEST_F(FeedClient, ASearchAnswerEndsACityLoadLeftOpen)
{
    // No result closes this load. The search answer that follows ends it and claims waybill 2 for
    // the answer, even though that waybill starts in Shanghai.
    client.do_on_cmd(batch({flow_list({{1, 1}, {2, 2}}), waybill({.id = 1, .city_id = shanghai})}));
    client.do_on_cmd(search_answer({{.id = 2, .city_id = shanghai}}, 4));
    EXPECT_EQ(ids(client.client_msg_city()), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids(client.take_search_answer(4).value().msgs), (std::vector<std::int64_t>{2}));
}

TEST_F(FeedClient, TakenOverResultsStayReachableWhileAScreenHoldsThem)
{
    // The screen takes over answer 1's waybills and shares them with the client's index from now
    // on.
    client.do_on_cmd(search_answer({{.id = 1}, {.id = 2}}, 1));
    auto shown = client.take_search_answer(1).value().msgs;
    ASSERT_EQ(shown.size(), 2u);

    client.change_status_local(1, 103);
    // The refresh value 10101 concludes waybill 2 with statue 101; the refresh tests work through
    // this rule.
    client.do_on_cmd(refresh_answer({2, 10101}));
    EXPECT_EQ(shown[0]->statue(), 103);
    EXPECT_TRUE(shown[1]->is_deal());

    // Another screen's search shows waybill 1 too: both copies are kept current.
    client.do_on_cmd(search_answer({{.id = 1}}, 2));
    auto other = client.take_search_answer(2).value().msgs;
    client.change_status_local(1, 101);
    // Status and deal changes by id reach every taken copy of waybill 1, one per answer.
    client.change_msg_deal(1, true, 7);
    for (const auto& copy : {shown[0], other[0]}) {
        EXPECT_EQ(copy->statue(), 101);
        EXPECT_EQ(copy->deal_user_id(), 7);
    }
}

TEST_F(FeedClient, AScreenMayFreeTakenResultsBeforeTheIndexForgetsThem)
{
    // The taken vector is discarded at once, freeing the copies while the client's index may still
    // name them. The updates below must therefore reach nothing freed.
    client.do_on_cmd(search_answer({{.id = 1}, {.id = 2}}));
    (void)client.take_search_answer(0);

    client.change_status_local(1, 103);
    client.change_msg_deal(2, true, 7);
    client.set_msg_path(1, "甲站->乙站\t310100,320100");
    client.do_on_cmd(refresh_answer({1, 10101, 2, 103}));

    // A later answer holding id 1 is still filed and taken normally.
    client.do_on_cmd(search_answer({{.id = 1}}, 3));
    EXPECT_EQ(ids(client.take_search_answer(3).value().msgs), (std::vector<std::int64_t>{1}));
}

TEST(SingleWaybills, AreKeptInArrivalOrderWithRepeatsUntilCleared)
{
    TClient client;
    // Single-waybill replies keep arrival order and repeats, and they touch neither the feed nor
    // the search list.
    client.do_on_cmd(batch({waybill({.id = 5, .cmd = reply_get_msg}), waybill({.id = 4, .cmd = reply_get_msg}),
                            waybill({.id = 5, .cmd = reply_get_msg})}));
    EXPECT_EQ(ids(client.client_msg_get()), (std::vector<std::int64_t>{5, 4, 5}));
    EXPECT_EQ(client.client_msg_get()[0]->cmd(), cmd_add_msg); // can be published again as it is
    EXPECT_TRUE(client.client_msg_city().empty());
    EXPECT_TRUE(client.client_msg_search().empty());
    client.clear_client_msg_get();
    EXPECT_TRUE(client.client_msg_get().empty());
}

namespace {

struct PagingCase {
    const char* name;
    std::size_t held_before; // waybills of earlier pages, flow numbers below 700
    // Flow numbers of the page loaded last. Its size decides whether the feed counts as caught up.
    std::vector<std::int32_t> last_list;
    // The first_flow_no and last_flow_no that the next request is expected to carry.
    std::int32_t first, last;
};

// Returns n ascending flow numbers ending at last; for example, flows_up_to(740, 12) gives 729 to
// 740.
std::vector<std::int32_t> flows_up_to(std::int32_t last, std::size_t n)
{
    std::vector<std::int32_t> out;
    for (std::size_t i = n; i > 0; --i)
        out.push_back(last - static_cast<std::int32_t>(i) + 1);
    return out;
}

// Cycles through 0 to 699, so every earlier flow number stays below the last page's and the
// highest held number comes from last_list.
std::vector<std::int32_t> flows_below_700(std::size_t n)
{
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<std::int32_t>(i % 700));
    return out;
}

// One page of the city's waybills as the server lists them; ids count from first_id.
Bytes page(const std::vector<std::int32_t>& flow_nos, std::int64_t first_id)
{
    // Pairs each flow number with the next id, so the listing matches the waybills appended after
    // it one to one.
    std::vector<std::pair<std::int32_t, std::int64_t>> pairs;
    for (auto flow_no : flow_nos)
        pairs.emplace_back(flow_no, first_id + static_cast<std::int64_t>(pairs.size()));
    Bytes all = flow_list(pairs);
    for (auto [flow_no, id] : pairs)
        append(all, waybill({.id = id, .city_id = shanghai}));
    return all;
}

// With nothing held, the request spans 0 to open_end. Otherwise it starts after the highest flow
// number (740 + 1 = 741). It narrows to the 50-wide window 741 to 790 only when at least 500
// waybills are held and the last list had fewer than 50 entries. With 499 held or a full list of
// 50, last_flow_no stays open_end. A held open_end keeps first at open_end instead of overflowing.
const PagingCase paging_cases[] = {
    {"fresh city", 0, {}, 0, open_end},
    {"caught up with 800", 788, flows_up_to(740, 12), 741, 790},
    {"caught up with 499", 487, flows_up_to(740, 12), 741, open_end},
    {"caught up with exactly 500", 488, flows_up_to(740, 12), 741, 790},
    {"last list full", 750, flows_up_to(740, 50), 741, open_end},
    {"last list of 49", 751, flows_up_to(740, 49), 741, 790},
    {"top of the range", 600, {open_end}, open_end, open_end},
};

void PrintTo(const PagingCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

// Adds the parameter table to SentRequests, whose client and next_request capture what the client
// sends.
class CityPaging : public SentRequests, public testing::WithParamInterface<PagingCase> {};

TEST_P(CityPaging, AsksFromAfterTheHighestFlowNumberAndInWindowsOnceCaughtUp)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.name);
    client.change_city(shanghai);
    if (!c.last_list.empty()) {
        // Earlier pages come without a result and the last page ends with one, so the last_list
        // flow numbers are the most recent.
        client.do_on_cmd(page(flows_below_700(c.held_before), 1));
        client.do_on_cmd(batch({page(c.last_list, 100000), result(cmd_get_city_msg)}));
    }
    // Every listed waybill starts in Shanghai, so all of them are kept.
    ASSERT_EQ(client.client_msg_city().size(), c.held_before + c.last_list.size());
    ASSERT_TRUE(client.connect());
    // The clock is fixed only while get_city_msg runs, and the request time it records must be
    // that instant.
    auto no = [&] {
        test_support::FixedClock clock(45000.25);
        return client.get_city_msg();
    }();
    EXPECT_TRUE(client.is_on_get_city_msg());
    EXPECT_EQ(client.get_city_msg_time(), 45000.25);

    auto request = next_request();
    ASSERT_FALSE(request.empty());
    // The request head carries the sequence number that get_city_msg returned.
    EXPECT_EQ(read_head(request)->id, no);
    auto r = read_request_get_city_msg(request);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->city_id, shanghai);
    EXPECT_EQ(r->first_flow_no, c.first);
    EXPECT_EQ(r->last_flow_no, c.last);
    // Every request asks for 50 waybills, the same width as the window.
    EXPECT_EQ(r->count, 50);
}

// The case names contain spaces, so the instances are named by index.
INSTANTIATE_TEST_SUITE_P(Rule, CityPaging, testing::ValuesIn(paging_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
