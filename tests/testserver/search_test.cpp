/*
 * Tests waybill search against the seeded server: paging, each filter criterion, own sent and
 * received lists, search by places and page limits. Most tests publish their own waybills with
 * goods text that the seed does not use. Queries search for that text or keep only the ids the
 * test made, so seed waybills do not change the expected sets. city_search builds the common
 * query: the city's waybills from the newest down, fifty at most, with an optional keyword and
 * state filter.
 */
#include "server_fixture.h"

#include "protocol/commands.h"

#include <algorithm>
#include <set>

namespace testserver_test {
namespace {

using SearchTest = ServerFixture;

// Used as end_id, the largest id means the first page begins at the newest waybill.
constexpr std::int64_t newest = INT64_MAX;

// An empty statue applies no state filter; the cases below show that it matches open and concluded
// waybills alike.
protocol::SearchMsgRequest city_search(std::int32_t city, std::string keyword = {}, std::string statue = {})
{
    protocol::SearchMsgRequest q;
    q.city_id = city;
    q.end_id = newest;
    q.count = 50;
    q.keyword = std::move(keyword);
    q.statue = std::move(statue);
    return q;
}

// Collects waybill ids in the order the server sent them, so a test can check ordering as well as
// membership.
std::vector<std::int64_t> ids_of(const Answer& a)
{
    std::vector<std::int64_t> ids;
    for (const auto& m : a.waybills())
        ids.push_back(m.id());
    return ids;
}

TEST_F(SearchTest, PagesGoDownwardsBelowTheLastNumberShown)
{
    std::vector<std::int64_t> published;
    for (int i = 0; i < 7; ++i)
        published.push_back(publish(sh01, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "分页货物"));
    // Sorting from rbegin to rend puts the ids in descending order, which is the order the pages
    // must produce.
    std::sort(published.rbegin(), published.rend());

    auto c = connect();
    auto q = city_search(310100, "分页货物");
    q.count = 3;
    std::vector<std::int64_t> seen;
    // Seven matches in pages of three give 3, 3 and 1, and then an empty page once end_id is below
    // the oldest one.
    for (std::size_t expected : {3u, 3u, 1u, 0u}) {
        auto a = c->search(q);
        EXPECT_EQ(a.notify().value().code, protocol::notify_search_msg);
        EXPECT_EQ(a.result().cmd, protocol::cmd_search_msg);
        // id_msg holds the total number of matches on every page, not the size of the page.
        EXPECT_EQ(a.result().id_msg, 7) << "the count of all matches";
        EXPECT_TRUE(a.result().msg.find_first_not_of("0123456789") == std::string::npos) << a.result().msg;
        auto ids = ids_of(a);
        ASSERT_EQ(ids.size(), expected);
        seen.insert(seen.end(), ids.begin(), ids.end());
        // The next page starts just below the last id shown, so no waybill is repeated or skipped
        // between pages.
        if (!ids.empty())
            q.end_id = ids.back() - 1;
    }
    EXPECT_EQ(seen, published);
}

TEST_F(SearchTest, CriteriaNarrowTheResult)
{
    auto publish_to = [&](const SeedUser& u, std::vector<std::string> route, std::vector<std::int32_t> cities,
                          const char* goods, const char* tocity, const char* recaddr) {
        auto m = make_waybill(u.station, route, cities, goods);
        m.set_tocity1(tocity);
        m.set_recaddr(recaddr);
        return logged_in(u)->publish(m).id_msg;
    };
    auto w1 = publish_to(sh01, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "筛选甲 苹果", "江苏省南京市鼓楼区",
                         "湖南路1号");
    auto w2 = publish_to(sh01, {"上海浦东站", "杭州西湖站"}, {310100, 330100}, "筛选乙 香蕉", "浙江省杭州市西湖区",
                         "文三路2号");
    auto w3 = publish_to(sh02, {"上海徐汇站", "北京海淀站"}, {310100, 110100}, "筛选丙 苹果", "北京市市辖区海淀区",
                         "学院路3号");
    // Only w2 is concluded, by hz01, so the state filters split w1 and w3 from w2.
    ASSERT_EQ(logged_in(hz01)->deal(w2, hz01.id).v, hz01.id);

    auto own = [](const char* station, const char* statue) {
        auto q = city_search(310100, {}, statue);
        q.is_mymsg = true;
        q.my_station = station;
        return q;
    };
    // Copies the query, changes one field and returns the copy, so each case starts from the plain
    // city search.
    auto with = [](protocol::SearchMsgRequest q, auto change) {
        change(q);
        return q;
    };
    struct Case {
        const char* what;
        protocol::SearchMsgRequest q;
        std::set<std::int64_t> expected;
    } cases[] = {
        {"open waybills of the city", city_search(310100, {}, "未成交"), {w1, w3}},
        {"every state", city_search(310100), {w1, w2, w3}},
        {"a city on the route", city_search(320100), {w1}},
        {"a keyword", city_search(310100, "苹果"), {w1, w3}},
        {"any of the keywords", city_search(310100, "香蕉  苹果"), {w1, w2, w3}},
        {"the receiver's place", with(city_search(310100), [](auto& q) { q.to[0] = "江苏省南京市"; }), {w1}},
        {"the receiver's address", with(city_search(310100), [](auto& q) { q.to[3] = "文三路"; }), {w2}},
        {"a waybill number", with(city_search(310100), [&](auto& q) { q.id_str = std::to_string(w2); }), {w2}},
        {"no number", with(city_search(310100), [](auto& q) { q.id_str = "abc"; }), {}},
        {"concluded", city_search(310100, {}, "已成交"), {w2}},
        {"own sent", own("上海浦东站", "send;"), {w1, w2}},
        {"own sent, any state", own("上海浦东站", "send;全部"), {w1, w2}},
        {"own sent, concluded", own("上海浦东站", "send;已成交"), {w2}},
        {"own sent, departed", own("上海浦东站", "send;已出发;已到达"), {}},
        {"own received", own("北京海淀站", "receive;"), {w3}},
        {"own received elsewhere", own("北京海淀站", "send;"), {}},
    };
    // Seed waybills may also match these criteria, so only the three waybills made here are
    // compared.
    auto c = connect();
    const std::set<std::int64_t> ours{w1, w2, w3};
    for (const auto& k : cases) {
        std::set<std::int64_t> got;
        for (auto id : ids_of(c->search(k.q)))
            if (ours.contains(id))
                got.insert(id);
        EXPECT_EQ(got, k.expected) << k.what;
    }
}

// "Sent" are the waybills that leave from the station: the first of the route, or, while a
// waybill has none, the station that published it.
TEST_F(SearchTest, AWaybillTakenWithAChosenRouteIsSentByTheTakersStation)
{
    // Searches as the user's own connection for the seed's tea waybill in every state, and lists
    // the ids it sends.
    auto sent_by = [&](const SeedUser& u) {
        auto q = city_search(u.city, "茶叶", "send;全部");
        q.is_mymsg = true;
        q.my_station = u.station;
        return ids_of(logged_in(u)->search(q));
    };
    const auto published = sent_by(hz01);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(sent_by(hz02).empty());

    // The route text holds stations joined by "->", then a tab, then their comma-separated cities.
    // Its first station is the taker's, so the waybill moves to the taker's sent list.
    ASSERT_EQ(logged_in(hz02)->deal(published[0], hz02.id, "杭州滨江站->南京鼓楼站\t330100,320100").v, hz02.id);
    EXPECT_EQ(sent_by(hz02), published);
    EXPECT_TRUE(sent_by(hz01).empty());
}

// A client may publish a waybill whose route text is empty: it has no first station, so an own
// search that meets it answers without it, and the server goes on serving.
TEST_F(SearchTest, AnOwnSearchMeetsAWaybillWithAnEmptyRoute)
{
    auto m = make_waybill(sh01.station, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "无路线货物");
    m.set_path("");
    auto c = logged_in(sh01);
    // A waybill with an empty route is still accepted, and the two searches show the server keeps
    // answering on the same connection.
    ASSERT_EQ(c->publish(m).v, 1);
    auto q = city_search(310100, "无路线货物", "send;全部");
    q.is_mymsg = true;
    q.my_station = sh01.station;
    EXPECT_TRUE(ids_of(c->search(q)).empty());
    // Without the own-station filter the waybill is found by its goods text alone.
    EXPECT_EQ(ids_of(c->search(city_search(310100, "无路线货物"))).size(), 1u);
}

TEST_F(SearchTest, SearchByPlacesAnswersWithItsOwnNotify)
{
    auto id = publish(sh01, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "按地点查找的货物");
    auto c = connect();
    protocol::SearchRequest q;
    q.a_city_id = 310100;
    // A destination of 320100 matches the route's second city, while 110100 is not on the route
    // and matches nothing.
    q.to[0] = {320100, ""};
    q.msg = "按地点";
    q.max_count = 10;
    auto a = c->request([&](auto b, int seq) { return protocol::make_cmd_search(b, seq, q); });
    EXPECT_EQ(a.notify().value().code, protocol::notify_search);
    EXPECT_EQ(a.result().cmd, protocol::cmd_search);
    EXPECT_EQ(ids_of(a), std::vector<std::int64_t>{id});
    q.to[0] = {110100, ""};
    a = c->request([&](auto b, int seq) { return protocol::make_cmd_search(b, seq, q); });
    EXPECT_TRUE(ids_of(a).empty());
}

TEST_F(SearchTest, TheSeedsFeedAndOwnSentListAreLongerThanAPage)
{
    auto c = logged_in(sh01);
    // Loads the city's feed from the start up to the largest int32 number, in one page of 200, and
    // every waybill in it must be open.
    auto a = c->city_load(310100, 0, INT32_MAX, 200);
    EXPECT_GT(a.waybills().size(), 50u);
    for (const auto& m : a.waybills())
        EXPECT_FALSE(m.is_deal());
    auto own = city_search(310100, {}, "send;全部");
    own.is_mymsg = true;
    own.my_station = sh01.station;
    auto page = c->search(own);
    // An own search is capped at fifty waybills, while id_msg still counts every match beyond that
    // page.
    EXPECT_EQ(page.waybills().size(), 50u);
    EXPECT_GT(page.result().id_msg, 50);
    EXPECT_GT(c->search(city_search(310100)).result().id_msg, 50);
}

} // namespace
} // namespace testserver_test
