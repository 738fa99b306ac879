/*
 * Tests the waybill lifecycle against a running test server, acting through clients of the seeded
 * accounts: publishing into each route city's feed under a flow number, loading feed windows by
 * flow range and count, deals, status changes allowed per station, transfers split into two legs,
 * the seed data and the status refresh. The fixture's connect, logged_in and publish set up each
 * case. The helpers state_of and read_waybill reduce a refresh or a message load to one value.
 * Clients keeps one logged-in client per account, so a test can act as several stations in turn.
 */
#include "server_fixture.h"

#include "protocol/commands.h"

#include <algorithm>
#include <functional>
#include <map>

namespace testserver_test {
namespace {

using WaybillFlowTest = ServerFixture;

// Stations and city codes pair up by position; make_waybill turns two stations into a direct
// waybill and three into a transfer that waits at the second.
const std::vector<std::string> direct_route{"上海浦东站", "南京鼓楼站"};
const std::vector<std::int32_t> direct_cities{310100, 320100};
const std::vector<std::string> transfer_route{"上海浦东站", "南京鼓楼站", "北京朝阳站"};
const std::vector<std::int32_t> transfer_cities{310100, 320100, 110100};

// A refresh answers pairs of id and state, so for one known id it gives exactly {id, state}; an
// unknown id gives nothing, and then -1 is returned, a value no expectation below uses.
std::int64_t state_of(TestClient& c, std::int64_t id)
{
    auto values = c.refresh({id});
    return values.size() == 2 && values[0] == id ? values[1] : -1;
}

// With option 0 only the front waybill of the answer is used; an empty answer yields a default
// TMsg, whose fields then fail the caller's checks instead of crashing.
protocol::TMsg read_waybill(TestClient& c, std::int64_t id)
{
    auto found = c.get_msg(id, 0).waybills();
    return found.empty() ? protocol::TMsg{} : found.front();
}

// Logged-in clients by account code, made on first use.
class Clients {
public:
    // The factory decides how a client is made and logged in; Clients owns every client it makes.
    explicit Clients(std::function<std::unique_ptr<TestClient>(const SeedUser&)> make)
        : make_(std::move(make))
    {
    }
    // The map default-inserts an empty pointer for a new code, which is then filled once; map
    // nodes do not move, so a returned reference stays valid while this Clients lives.
    TestClient& operator[](const SeedUser& u)
    {
        auto& c = clients_[u.code];
        if (!c)
            c = make_(u);
        return *c;
    }

private:
    std::function<std::unique_ptr<TestClient>(const SeedUser&)> make_;
    std::map<std::string, std::unique_ptr<TestClient>> clients_;
};

// The city load's result id_msg is the feed's next flow number: if Nanjing's is 7 before
// publishing, the new waybill gets flow 7 there and a load from 7 reports 8.
TEST_F(WaybillFlowTest, PublishedWaybillJoinsTheFeedOfEachOfItsCitiesWithAFlowNumber)
{
    auto c = connect();
    auto before_nanjing = c->city_load(320100).result().id_msg;
    auto before_shanghai = c->city_load(310100).result().id_msg;

    auto id = publish(sh01, direct_route, direct_cities, "新发布的货物");

    for (auto [city, flow] : {std::pair{320100, before_nanjing}, std::pair{310100, before_shanghai}}) {
        auto a = c->city_load(city, static_cast<std::int32_t>(flow));
        auto list = a.flow_list();
        ASSERT_TRUE(list) << city;
        ASSERT_EQ(list->msg_ids.size(), 1u) << city;
        EXPECT_EQ(list->msg_ids[0], id);
        EXPECT_EQ(list->flow_nos[0], flow);
        auto waybills = a.waybills();
        ASSERT_EQ(waybills.size(), 1u);
        EXPECT_EQ(waybills[0].id(), id);
        EXPECT_EQ(waybills[0].msg(), "新发布的货物");
        EXPECT_EQ(waybills[0].user_id(), sh01.id);
        EXPECT_GT(waybills[0].time(), 0);
        EXPECT_EQ(a.result().cmd, protocol::cmd_get_city_msg);
        EXPECT_EQ(a.result().id_msg, flow + 1);
    }
}

// The expected list is computed locally from the full feed: flows inside the inclusive range, cut
// off after count entries.
TEST_F(WaybillFlowTest, CityLoadHonoursTheFlowRangeAndTheCount)
{
    publish(sh01, direct_route, direct_cities);
    publish(sh02, {"上海徐汇站", "北京海淀站"}, {310100, 110100});
    auto c = connect();
    auto all = c->city_load(310100, 0, INT32_MAX, 200).flow_list().value();
    // Index 3 is read below, so at least four entries are needed. Traced: {f1, f3, 50} expects
    // entries 1 to 3, {-5, f1, 50} entries 0 and 1, and a count of 0 expects none.
    ASSERT_GE(all.flow_nos.size(), 4u);
    auto f1 = all.flow_nos[1];
    auto f3 = all.flow_nos[3];
    struct Case {
        std::int32_t first, last, count;
    } cases[] = {{0, INT32_MAX, 50},         {0, INT32_MAX, 2}, {f1, f3, 50}, {f1, f1, 50},
                 {f3 + 1000, INT32_MAX, 50}, {0, INT32_MAX, 0}, {-5, f1, 50}};
    for (const auto& k : cases) {
        std::vector<std::int32_t> expected;
        for (auto f : all.flow_nos)
            if (f >= k.first && f <= k.last && expected.size() < static_cast<std::size_t>(k.count))
                expected.push_back(f);
        auto a = c->city_load(310100, k.first, k.last, k.count);
        EXPECT_EQ(a.flow_list().value().flow_nos, expected) << k.first << ".." << k.last << " x" << k.count;
        EXPECT_EQ(a.waybills().size(), expected.size());
    }
}

// Sixty waybills are published and concluded at once, taking flows first to first+59; the one left
// open gets first+60.
TEST_F(WaybillFlowTest, AWindowWhoseWaybillsAreAllConcludedDoesNotHoldTheFeedBack)
{
    const std::int32_t city = 330100;
    auto c = logged_in(hz02);
    auto first = static_cast<std::int32_t>(c->city_load(city).result().id_msg);
    for (int i = 0; i < 60; ++i)
        c->deal(publish(hz01, {"杭州西湖站", "上海徐汇站"}, {330100, 310100}), hz02.id);
    auto newer = publish(hz01, {"杭州西湖站", "上海徐汇站"}, {330100, 310100});

    // The client asks for a window of 50 flow numbers once it has caught up.
    auto list = c->city_load(city, first, first + 49).flow_list().value();
    // The window first..first+49 holds only concluded waybills, yet the server goes past it and
    // returns the open one with its own flow number, so the client can move on.
    ASSERT_EQ(list.msg_ids, std::vector<std::int64_t>{newer});
    EXPECT_EQ(list.flow_nos[0], first + 60) << "the client's flow number moves past the concluded ones";
    // Nothing open lies beyond first+60, so the next window is empty.
    EXPECT_TRUE(c->city_load(city, first + 61, first + 110).flow_list().value().msg_ids.empty());
}

// The state values here are 0 while open and 10000 once dealt, plus the last accepted status: a
// dealt waybill that took status 103 reads 10103.
TEST_F(WaybillFlowTest, DirectWaybillMovesOnlyByTheStationsItsStateAllows)
{
    auto id = publish(sh01, direct_route, direct_cities);
    Clients users([this](const SeedUser& u) { return logged_in(u); });
    struct Step {
        const SeedUser* who;
        std::int32_t status;
        bool done;
        std::int64_t state_after;
    } steps[] = {
        {&sh01, 103, false, 0},                                 // not concluded yet
        {&nj01, 103, false, 0},     {&sh01, 0, false, 0},       // a deal is no status change
        {&sh01, 103, true, 10103},                              // the deal below comes first
        {&nj01, 102, false, 10103},                             // departure comes before arrival
        {&nj01, 101, false, 10103},                             // only the leg's start station dispatches
        {&sh01, 101, true, 10101},  {&sh01, 102, false, 10101}, // only the leg's end station registers the arrival
        {&nj01, 102, true, 10102},  {&sh01, 100, false, 10102},
        {&nj01, 100, true, 10100},  {&nj01, 100, false, 10100}, // delivered is the end
        {&nj01, 103, false, 10100},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        // The deal lands just before step 3, so steps 0 to 2 show that no status moves an undealt
        // waybill.
        if (i == 3) {
            ASSERT_EQ(users[bj01].deal(id, bj01.id).v, bj01.id);
        }
        // A success is any v of at least 1; sh02 only observes, so its view of the state checks
        // what the server holds for every account.
        auto r = users[*s.who].change_status(id, s.status);
        EXPECT_EQ(r.v >= 1, s.done) << "step " << i << ": " << s.who->code << " -> " << s.status;
        EXPECT_EQ(r.cmd, protocol::cmd_change_status);
        EXPECT_EQ(state_of(users[sh02], id), s.state_after) << "step " << i;
    }
    auto done = read_waybill(users[sh02], id);
    for (auto t : {done.time_pickup(), done.time_send(), done.time_arrive(), done.time_receive()})
        EXPECT_GT(t, 0);
}

// A client that never logged in gets v of 0 for both changes; the id 999999999 stands for a
// waybill that does not exist.
TEST_F(WaybillFlowTest, StatusChangesNeedALoginAndAKnownWaybill)
{
    auto id = publish(sh01, direct_route, direct_cities);
    auto anonymous = connect();
    EXPECT_EQ(anonymous->change_status(id, 103).v, 0);
    EXPECT_EQ(anonymous->deal(id, bj01.id).v, 0);
    auto c = logged_in(sh01);
    EXPECT_EQ(c->change_status(999999999, 103).v, 0);
    EXPECT_EQ(c->deal(999999999, sh01.id).v, 0);
    EXPECT_EQ(c->get_msg(999999999).result().v, 0);
    EXPECT_TRUE(c->refresh({999999999}).empty());
}

// The losing deal returns the winner's id, not its own, and the waybill no longer appears in the
// Nanjing feed.
TEST_F(WaybillFlowTest, DealGoesToTheFirstCarrierAndLeavesTheFeed)
{
    auto id = publish(sh01, direct_route, direct_cities);
    auto first = logged_in(bj01);
    auto second = logged_in(nj01);
    auto won = first->deal(id, bj01.id);
    EXPECT_EQ(won.v, bj01.id);
    EXPECT_EQ(won.id_msg, id);
    auto lost = second->deal(id, nj01.id);
    EXPECT_EQ(lost.v, bj01.id);
    EXPECT_EQ(state_of(*second, id), 10000);
    EXPECT_EQ(read_waybill(*second, id).deal_user_id(), bj01.id);
    auto ids = second->city_load(320100, 0, INT32_MAX, 200).flow_list().value().msg_ids;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);
}

// The deal's route text is the stations joined by "->", a tab, then one numeric city code per
// station. Two stations give type 3 with state 0; three give type 4 waiting at the second station
// (state 11, end city Nanjing). An empty text, too few codes, a non-numeric code or no tab are
// refused.
TEST_F(WaybillFlowTest, DealOnAWaybillWithoutRouteTakesTheChosenRoute)
{
    struct Case {
        const char* route;
        std::int32_t type, statue, city_id_end;
        const char* from;
        const char* to;
    } cases[] = {
        {"杭州滨江站->南京江宁站\t330100,320100", 3, 0, 320100, "杭州滨江站", "南京江宁站"},
        {"杭州滨江站->南京江宁站->北京朝阳站\t330100,320100,110100", 4, 11, 320100, "杭州滨江站", "南京江宁站"},
        {"", 0, 0, 0, nullptr, nullptr},
        {"杭州滨江站->南京江宁站\t330100", 0, 0, 0, nullptr, nullptr},
        {"杭州滨江站->南京江宁站\t330100,abc", 0, 0, 0, nullptr, nullptr},
        {"杭州滨江站->南京江宁站", 0, 0, 0, nullptr, nullptr},
    };
    auto publisher = logged_in(hz01);
    auto carrier = logged_in(hz02);
    auto other_city = logged_in(sh01);
    for (const auto& k : cases) {
        // The placeholder stations are overwritten below so that the waybill has no route, as "_"
        // marks it.
        auto m = make_waybill(hz01.station, {"x", "y"}, {330100, 0});
        m.set_path("_");
        m.set_station_from("_");
        m.set_station_to("_");
        m.path_city_id.clear();
        m.set_city_id_end(0);
        auto id = publisher->publish(m).id_msg;
        // A user outside the waybill's city is refused in every case, before the carrier tries.
        EXPECT_EQ(other_city->deal(id, sh01.id, k.route).v, 0) << "another city's user: " << k.route;
        auto r = carrier->deal(id, hz02.id, k.route);
        auto after = read_waybill(*carrier, id);
        // A refused deal must leave the waybill untouched: still undealt and still without a
        // route.
        if (!k.from) {
            EXPECT_EQ(r.v, 0) << k.route;
            EXPECT_FALSE(after.is_deal());
            EXPECT_EQ(after.path(), "_");
            continue;
        }
        EXPECT_EQ(r.v, hz02.id) << k.route;
        EXPECT_TRUE(after.is_deal());
        EXPECT_EQ(after.type_id(), k.type);
        EXPECT_EQ(after.statue(), k.statue);
        EXPECT_EQ(after.city_id_end(), k.city_id_end);
        EXPECT_EQ(after.station_from(), k.from);
        EXPECT_EQ(after.station_to(), k.to);
        EXPECT_EQ(after.path_city_id.size(), k.type == 4 ? 3u : 2u);
    }
}

// A transfer waits in state 11; after the deal only its second station may act on it, so the first
// station's approval and the second station's status 103 are both refused.
TEST_F(WaybillFlowTest, TransferIsApprovedAtItsSecondStationAndItsLegsGoOn)
{
    Clients users([this](const SeedUser& u) { return logged_in(u); });
    auto id = publish(sh01, transfer_route, transfer_cities);
    EXPECT_EQ(state_of(users[sh01], id), 11);
    ASSERT_EQ(users[bj01].deal(id, bj01.id).v, bj01.id);
    EXPECT_EQ(users[sh01].change_status(id, 12).v, 0) << "only the waiting station approves";
    EXPECT_EQ(users[nj01].change_status(id, 103).v, 0);

    // The approving station splits the waybill: a concluded first leg up to itself, then an open
    // rest of the route that names the first leg.
    auto original = read_waybill(users[nj01], id);
    // Copied from the dealt original, leg1 keeps its carrier and deal, so it is published already
    // concluded.
    auto leg1 = original;
    leg1.set_prior_msg_id(id);
    leg1.set_path("上海浦东站->南京鼓楼站");
    leg1.path_city_id = {310100, 320100};
    leg1.set_type_id(3);
    leg1.set_statue(0);
    auto leg1_id = users[nj01].publish(leg1).id_msg;
    // leg2 clears the deal and starts in the approving city, so it enters the Nanjing feed as an
    // open waybill.
    auto leg2 = original;
    leg2.set_prior_msg_id(leg1_id);
    leg2.set_is_deal(false);
    leg2.set_deal_user_id(0);
    leg2.set_city_id(320100);
    leg2.set_path("南京鼓楼站->北京朝阳站");
    leg2.path_city_id = {320100, 110100};
    leg2.set_station_from("南京鼓楼站");
    leg2.set_station_to("北京朝阳站");
    leg2.set_city_id_end(110100);
    leg2.set_type_id(3);
    leg2.set_statue(0);
    auto leg2_id = users[nj01].publish(leg2).id_msg;

    // Publishing the concluded leg is what approves the transfer: its state becomes 10012 with no
    // separate status change.
    EXPECT_EQ(state_of(users[sh01], id), 10012);
    EXPECT_GT(read_waybill(users[sh01], id).time_ready_for_tran(), 0);
    EXPECT_EQ(state_of(users[sh01], leg1_id), 10000);
    EXPECT_EQ(state_of(users[sh01], leg2_id), 0);
    EXPECT_EQ(read_waybill(users[sh01], leg1_id).deal_user_id(), bj01.id);

    // Option 1 loads the whole chain: v counts its waybills and they come in chain order, transfer
    // first.
    auto family = users[sh02].get_msg(id, 1);
    EXPECT_EQ(family.result().v, 3);
    std::vector<std::int64_t> ids;
    for (const auto& m : family.waybills())
        ids.push_back(m.id());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{id, leg1_id, leg2_id}));
    // A second split of the approved transfer, or a second rest, would duplicate the legs.
    EXPECT_EQ(users[nj01].publish(leg1).v, 0);
    EXPECT_EQ(users[nj01].publish(leg2).v, 0);
    EXPECT_EQ(users[sh02].get_msg(id, 1).result().v, 3);

    // The first leg runs from the first station to the approving one.
    EXPECT_EQ(users[sh01].change_status(leg1_id, 103).v, 1);
    EXPECT_EQ(users[sh01].change_status(leg1_id, 101).v, 1);
    EXPECT_EQ(users[nj01].change_status(leg1_id, 102).v, 1);
    EXPECT_EQ(users[nj01].change_status(leg1_id, 100).v, 1);
    // The rest is open for a carrier, in the feed of the approving station's city.
    auto feed = users[sh02].city_load(320100, 0, INT32_MAX, 200).flow_list().value().msg_ids;
    EXPECT_EQ(std::count(feed.begin(), feed.end(), leg2_id), 1);
    EXPECT_EQ(users[bj01].deal(leg2_id, bj01.id).v, bj01.id);
    EXPECT_EQ(users[nj01].change_status(leg2_id, 103).v, 1);
}

// The first seed waybill whose goods text holds the word (its split legs share the text).
protocol::TMsg seed_waybill(TestClient& c, const std::string& word)
{
    // The answer's last match is taken; for a transfer whose legs share its goods text that is the
    // transfer itself, as the next test relies on.
    protocol::SearchMsgRequest q;
    q.keyword = word;
    q.end_id = INT64_MAX;
    q.count = 50;
    auto found = c.search(q).waybills();
    EXPECT_FALSE(found.empty()) << word;
    return found.empty() ? protocol::TMsg{} : found.back();
}

// Seed waybills in the first account's city have no route ("_"), so a deal without route text is
// refused.
TEST_F(WaybillFlowTest, TheSeedOffersADealWithARouteChoiceInTheFirstAccountsCity)
{
    auto c = logged_in(sh01);
    auto m = seed_waybill(*c, "陶瓷餐具");
    EXPECT_EQ(m.city_id(), sh01.city);
    EXPECT_EQ(m.path(), "_");
    EXPECT_FALSE(m.is_deal());
    EXPECT_EQ(c->deal(m.id(), sh01.id).v, 0) << "a route is needed first";
    EXPECT_EQ(c->deal(m.id(), sh01.id, "上海浦东站->南京鼓楼站\t310100,320100").v, sh01.id);
    EXPECT_EQ(read_waybill(*c, m.id()).path(), "上海浦东站->南京鼓楼站");
}

// The seed transfer is already approved (state 12) and split: leg1 is concluded with the
// transfer's carrier, leg2 is open in Hangzhou.
TEST_F(WaybillFlowTest, TheSeedHoldsATransferSplitIntoBothLegsThatCannotBeSplitAgain)
{
    Clients users([this](const SeedUser& u) { return logged_in(u); });
    auto transfer = seed_waybill(users[hz01], "精密仪器");
    auto family = users[hz01].get_msg(transfer.id(), 1).waybills();
    ASSERT_EQ(family.size(), 3u);
    const auto& leg1 = family[1];
    const auto& leg2 = family[2];
    EXPECT_EQ(family[0].statue(), 12);
    EXPECT_TRUE(family[0].is_deal());
    EXPECT_EQ(leg1.prior_msg_id(), transfer.id());
    EXPECT_EQ(leg2.prior_msg_id(), leg1.id());
    EXPECT_EQ(leg1.station(), transfer.station());
    EXPECT_EQ(leg2.station(), transfer.station());
    EXPECT_EQ(leg1.path(), "上海徐汇站->杭州西湖站");
    EXPECT_TRUE(leg1.is_deal());
    EXPECT_EQ(leg1.deal_user_id(), transfer.deal_user_id());
    EXPECT_EQ(leg2.path(), "杭州西湖站->南京江宁站");
    EXPECT_FALSE(leg2.is_deal());
    EXPECT_EQ(leg2.city_id(), 330100);
    EXPECT_EQ(leg2.station_from(), "杭州西湖站");
    EXPECT_EQ(leg2.station_to(), "南京江宁站");
    // Named as every other place, with the waiting station's county; each leg's track is its own.
    EXPECT_EQ(leg1.tocity1(), "浙江省杭州市西湖区");
    EXPECT_EQ(leg2.fromcity1(), "浙江省杭州市西湖区");
    for (const auto* leg : {&leg1, &leg2})
        EXPECT_EQ(leg->rec().time_ready_for_tran, 0) << "the split waybill's history copied";

    // A copy of an existing leg with id 0 would be a second split and is refused.
    auto again = leg1;
    again.set_id(0);
    EXPECT_EQ(users[hz01].publish(again).v, 0);
    // The first leg runs from the sending station to the waiting one, which delivers it.
    EXPECT_EQ(users[sh02].change_status(leg1.id(), 103).v, 1);
}

// A leg published by a station other than the waiting one is treated as an ordinary open waybill
// and does not approve the transfer.
TEST_F(WaybillFlowTest, OnlyTheApprovingStationPublishesAConcludedLeg)
{
    auto id = publish(sh01, transfer_route, transfer_cities);
    logged_in(bj01)->deal(id, bj01.id);
    auto stranger = logged_in(sh02);
    auto leg = make_waybill(sh02.station, direct_route, direct_cities);
    leg.set_prior_msg_id(id);
    leg.set_is_deal(true);
    leg.set_deal_user_id(sh02.id);
    auto leg_id = stranger->publish(leg).id_msg;
    EXPECT_EQ(state_of(*stranger, leg_id), 0) << "published as an open waybill";
    EXPECT_EQ(state_of(*stranger, id), 10011) << "the transfer still waits";
    EXPECT_EQ(stranger->change_status(id, 12).v, 0);
    EXPECT_EQ(logged_in(nj01)->change_status(id, 12).v, 1) << "the waiting station may approve directly";
}

// A waybill may only be published in an early state; status 101 is refused even from a logged-in
// publisher.
TEST_F(WaybillFlowTest, PublishingIsRefusedWithoutLoginOrWithALaterState)
{
    auto anonymous = connect();
    EXPECT_EQ(anonymous->publish(make_waybill(sh01.station, direct_route, direct_cities)).v, 0);
    auto c = logged_in(sh01);
    auto late = make_waybill(sh01.station, direct_route, direct_cities);
    late.set_statue(101);
    EXPECT_EQ(c->publish(late).v, 0);
}

// The refresh leaves out unknown ids such as 424242, so six values come back for four ids; an
// empty request gets an empty answer.
TEST_F(WaybillFlowTest, StatusRefreshReportsEachKnownWaybillsState)
{
    auto open = publish(sh01, direct_route, direct_cities);
    auto waiting = publish(sh01, transfer_route, transfer_cities);
    auto taken = publish(sh01, direct_route, direct_cities);
    auto c = logged_in(bj01);
    c->deal(taken, bj01.id);
    auto values = c->refresh({open, 424242, waiting, taken});
    EXPECT_EQ(values, (std::vector<std::int64_t>{open, 0, waiting, 11, taken, 10000}));
    EXPECT_TRUE(c->refresh({}).empty());
}

} // namespace
} // namespace testserver_test
