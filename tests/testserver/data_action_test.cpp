/*
 * Checks the server's data actions, each answered with lines of tab-separated fields: stations of
 * a city or county, a station's own routes being added, edited and deleted, route searches, the
 * route query, and the operator, driver and car books of a user. data_lines expects every answer
 * as a data notify followed by a data_action result, and hands back the notify's text split into
 * lines. Each test starts from the seeded store, and most checks compare counts against it. Writes
 * are allowed only to the logged-in owner of the station or record, and other users, foreign ids
 * and unauthenticated connections are refused.
 */
#include "server_fixture.h"

#include "protocol/record_fields.h"

#include "platform/string_list.h"
#include "protocol/commands.h"

namespace testserver_test {
namespace {

using DataActionTest = ServerFixture;
using Lines = std::vector<std::string>;

// Cases that expect no lines rely on an empty answer text giving an empty vector.
Lines lines_of(const std::string& text)
{
    platform::StringList list;
    list.set_text(text);
    Lines out;
    for (std::size_t i = 0; i < list.count(); ++i)
        out.push_back(list[i]);
    return out;
}

// Both the notify carrying the text and the closing result are checked, so an action answered with
// the result alone fails here.
Lines data_lines(TestClient& c, const std::string& action, const std::string& p1, const std::string& p2 = {})
{
    auto a = c.data_action(action, p1, p2);
    EXPECT_EQ(a.notify().value().code, protocol::notify_data_action);
    EXPECT_EQ(a.result().cmd, protocol::cmd_data_action);
    return lines_of(a.data_text());
}

// A city code alone lists all its stations, a county narrows them, and an unmatched county or an
// unknown or non-numeric code lists none; each line is the station name, a tab and its city code.
TEST_F(DataActionTest, StationsOfACityOrCounty)
{
    struct Case {
        const char* city;
        const char* county;
        Lines expected;
    } cases[] = {
        {"310100", "", {"上海浦东站\t310100", "上海徐汇站\t310100"}},
        {"310100", "浦东新区", {"上海浦东站\t310100"}},
        {"310100", "黄浦区", {}},
        {"320100", "鼓楼区", {"南京鼓楼站\t320100"}},
        {"999999", "", {}},
        {"abc", "", {}},
    };
    auto c = connect(); // the station picker also works before a login
    for (const auto& k : cases)
        EXPECT_EQ(data_lines(*c, "get_station", k.city, k.county), k.expected) << k.city << " " << k.county;
}

TEST_F(DataActionTest, OwnStationRoutesAreAddedEditedAndDeleted)
{
    // Route lines have seven fields, ending with a key that the server assigns when the key given
    // is empty.
    auto c = logged_in(sh01);
    auto routes = [&] { return data_lines(*c, "get_station_path", "上海浦东站"); };
    auto set = [&](const char* what, const std::string& line) {
        return c->data_action("set_station_path", "上海浦东站", what, line).data_text();
    };
    ASSERT_EQ(routes().size(), 3u);

    // The padded " 170 " is stored as 170; in the edit below the non-numeric "abc" is stored as 0,
    // while the key keeps the same route.
    EXPECT_EQ(set("save", "310100\t上海浦东站\t330100\t杭州滨江站\t 170 \t10:00\t\t"), "保存成功");
    auto added = routes();
    ASSERT_EQ(added.size(), 4u);
    auto fields = protocol::record_fields(added.back());
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(Lines(fields.begin(), fields.begin() + 6),
              (Lines{"310100", "上海浦东站", "330100", "杭州滨江站", "170", "10:00"}));
    // Saving again with this key edits the route in place, so the count stays at 4.
    auto key = fields[6];
    EXPECT_FALSE(key.empty());

    EXPECT_EQ(set("save", "310100\t上海浦东站\t330100\t杭州滨江站\tabc\t11:30\t" + key + "\t"), "保存成功");
    EXPECT_EQ(routes().back(), "310100\t上海浦东站\t330100\t杭州滨江站\t0\t11:30\t" + key + "\t");

    // Refused: a name with '>', an empty destination, a line short of fields, an unknown key, an
    // unknown what, and deleting an unknown key; each answers v of 0.
    struct Refusal {
        const char* what;
        std::string line;
    } refusals[] = {
        {"save", "310100\t上海浦东站\t330100\t杭>州\t1\t1\t\t"},
        {"save", "310100\t上海浦东站\t330100\t\t1\t1\t\t"},
        {"save", "310100\t上海浦东站\t330100\t杭州滨江站\t1\t\t"},
        {"save", "310100\t上海浦东站\t330100\t杭州滨江站\t1\t1\t999999\t"},
        {"rename", "310100\t上海浦东站\t330100\t杭州滨江站\t1\t1\t\t"},
        {"delete", "x\tx\tx\tx\tx\tx\t999999\t"},
    };
    for (const auto& r : refusals) {
        auto a = c->data_action("set_station_path", "上海浦东站", r.what, r.line);
        EXPECT_EQ(a.result().v, 0) << r.what << " " << r.line;
    }
    // Another station's user can delete neither in this station's name nor in its own, and a
    // connection without a login cannot delete either.
    auto other = logged_in(nj01);
    EXPECT_EQ(other->data_action("set_station_path", "上海浦东站", "delete", routes().back()).result().v, 0);
    EXPECT_EQ(other->data_action("set_station_path", "南京鼓楼站", "delete", routes().back()).result().v, 0);
    EXPECT_EQ(connect()->data_action("set_station_path", "上海浦东站", "delete", routes().back()).result().v, 0);
    EXPECT_EQ(routes().size(), 4u);

    // The owner deletes by sending back the listed line, key included.
    EXPECT_EQ(set("delete", routes().back()), "删除成功");
    EXPECT_EQ(routes().size(), 3u);
}

TEST_F(DataActionTest, RouteSearchesByStationAndByPlace)
{
    // search_path takes station names or place words, while search_path_ex takes city and county
    // pairs joined by a tab, where an empty half matches anything; "\t" for both lists all 13
    // seeded routes.
    struct Case {
        const char* action;
        const char* from;
        const char* to;
        std::size_t count;
    } cases[] = {
        {"search_path", "上海浦东站", "", 3},
        {"search_path", "", "南京", 5},
        {"search_path", "上海", "北京", 2},
        {"search_path", "无此站", "", 0},
        {"search_path_ex", "310100\t", "320100\t", 2},
        {"search_path_ex", "310100\t徐汇", "\t", 2},
        {"search_path_ex", "\t", "110100\t朝阳", 2},
        {"search_path_ex", "\t", "\t", 13},
    };
    // Logged in as sh02, yet it finds sh01's station's routes, so these searches are not limited
    // to the user's own station.
    auto c = logged_in(sh02);
    for (const auto& k : cases) {
        auto found = data_lines(*c, k.action, k.from, k.to);
        EXPECT_EQ(found.size(), k.count) << k.action << " " << k.from << " / " << k.to;
        for (const auto& line : found)
            EXPECT_EQ(protocol::record_fields(line).size(), 7u) << line;
    }
}

TEST_F(DataActionTest, RouteQueryAnswersWithRouteLines)
{
    // Each expected line chains city|station steps with '>' and ends with a colon and a number; v
    // must equal the number of lines. With same_city false, the Hangzhou chain that has two 320100
    // stops in a row is absent.
    struct Case {
        const char* to;
        std::int32_t max_path;
        bool same_city;
        Lines expected;
    } cases[] = {
        {"江苏省南京市", 1, true, {"310100|上海浦东站>320100|南京鼓楼站:300"}},
        {"江苏省南京市\t鼓楼区", 1, true, {"310100|上海浦东站>320100|南京鼓楼站:300"}},
        {"江苏省南京市\t江宁区", 1, true, {}},
        {"北京市市辖区",
         2,
         false,
         {"310100|上海浦东站>110100|北京朝阳站:1250", "310100|上海浦东站>320100|南京鼓楼站>110100|北京朝阳站:1300"}},
        {"浙江省杭州市", 2, false, {"310100|上海浦东站>330100|杭州西湖站:180"}},
        {"浙江省杭州市",
         2,
         true,
         {"310100|上海浦东站>330100|杭州西湖站:180",
          "310100|上海浦东站>320100|南京鼓楼站>320100|南京江宁站>330100|杭州滨江站:580"}},
        {"火星省某市", 1, true, {}},
    };
    auto c = logged_in(sh01);
    for (const auto& k : cases) {
        auto r = c->get_path("上海浦东站", k.to, k.max_path, k.same_city);
        EXPECT_EQ(r.cmd, protocol::cmd_get_path);
        EXPECT_EQ(lines_of(r.msg), k.expected) << k.to << " max " << k.max_path;
        EXPECT_EQ(r.v, static_cast<std::int32_t>(k.expected.size()));
    }
}

// One record kind: its list, save and delete actions, the seeded count, and lines whose listed
// forms must match exactly.
struct BookCase {
    const char* name;
    const char* list;
    const char* save;
    const char* del;
    std::size_t seeded;
    std::string new_line;
    std::string new_key;     // the key the new record gets
    std::string listed_new;  // how the new record lists
    std::string edited_line; // saved with the new key as the old key
    std::string listed_edit;
    std::vector<std::string> bad_new_lines;
};

// Used by gtest to print a parameter; only the kind's name is shown.
void PrintTo(const BookCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordBookTest : public ServerFixture, public ::testing::WithParamInterface<BookCase> {};

TEST_P(RecordBookTest, AddListEditAndDeleteOwnRecords)
{
    const auto& k = GetParam();
    auto c = logged_in(sh01);
    // "1001" is sh01's user id; the records listed under it belong to that user.
    auto list = [&] { return data_lines(*c, k.list, "1001"); };
    auto save = [&](const std::string& line, const std::string& old_key) {
        return c->data_action(k.save, line, old_key).data_text();
    };
    ASSERT_EQ(list().size(), k.seeded);

    EXPECT_EQ(save(k.new_line, ""), "保存成功");
    auto after_add = list();
    ASSERT_EQ(after_add.size(), k.seeded + 1);
    EXPECT_EQ(after_add.back(), k.listed_new);

    // The old key picks the record to edit, so the edit replaces the new record instead of adding
    // one.
    EXPECT_EQ(save(k.edited_line, k.new_key), "保存成功");
    EXPECT_EQ(list().back(), k.listed_edit);

    // A refusal is recognised by the answer text lacking "成功".
    for (const auto& bad : k.bad_new_lines)
        EXPECT_EQ(save(bad, "").find("成功"), std::string::npos) << bad;
    EXPECT_EQ(save(k.edited_line, "NO-SUCH-KEY").find("成功"), std::string::npos);

    // Another user, someone not logged in and a foreign user id see none of them.
    EXPECT_TRUE(data_lines(*logged_in(bj01), k.list, "1005").empty());
    EXPECT_TRUE(data_lines(*connect(), k.list, "1001").empty());
    EXPECT_TRUE(data_lines(*c, k.list, "1005").empty());
    // A delete of sh01's record by bj01 answers v of 0, so the owner's delete below still finds
    // it.
    EXPECT_EQ(logged_in(bj01)->data_action(k.del, k.new_key).result().v, 0);

    EXPECT_EQ(c->data_action(k.del, k.new_key).data_text(), "删除成功");
    EXPECT_EQ(list().size(), k.seeded);
    // Deleting the same key twice is refused.
    EXPECT_EQ(c->data_action(k.del, k.new_key).result().v, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordBookTest,
    ::testing::Values(BookCase{"operators",
                               "search_oper_list",
                               "save_oper",
                               "del_oper",
                               2,
                               "新增\t1001\t13912345678\t张三\t男\t abc \t上海\tsecret\t",
                               "0003",
                               "0003\t1001\t13912345678\t张三\t男\t0\t上海\t\t",
                               "0003\t1001\t13912345678\t张三丰\t男\t30\t上海\t\t",
                               "0003\t1001\t13912345678\t张三丰\t男\t30\t上海\t\t",
                               {"新增\t1001\t139\t张三\t男\t30\t上海\t", "0001\t1001\t139\t重复\t男\t30\t上海\tpw\t"}},
                      BookCase{"drivers",
                               "search_driver_list",
                               "save_driver",
                               "del_driver",
                               2,
                               "110101199001011234\t0\t13800000000\t赵六\t男\t35\t北京\t",
                               "110101199001011234",
                               "110101199001011234\t1001\t13800000000\t赵六\t男\t35\t北京\t",
                               "110101199001011234\t1001\t13800000000\t赵六\t男\t36\t天津\t",
                               "110101199001011234\t1001\t13800000000\t赵六\t男\t36\t天津\t",
                               {"11010119900101123\t0\t138\t短号\t男\t35\t北京\t",
                                "310115198503120011\t0\t1\t重复\t男\t1\t1\t"}},
                      BookCase{"cars",
                               "search_car_list",
                               "save_car",
                               "del_car",
                               2,
                               "京A-12345\t0\t大货车\t10\t",
                               "京A-12345",
                               "京A-12345\t1001\t大货车\t10\t",
                               "京A-12345\t1001\t冷藏车\t8吨\t",
                               "京A-12345\t1001\t冷藏车\t0\t",
                               {"\t0\t大货车\t10\t", "沪A-D1234\t0\t重复\t1\t", "京B-1\t0\t大货车\t"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataActionTest, AnOperatorsPasswordIsKeptButNeverListed)
{
    // Each operator lists exactly eight fields, and no line contains "pass".
    auto c = logged_in(sh01);
    auto listed = data_lines(*c, "search_oper_list", "1001");
    ASSERT_EQ(listed.size(), 2u);
    for (const auto& line : listed) {
        EXPECT_EQ(line.find("pass"), std::string::npos);
        EXPECT_EQ(protocol::record_fields(line).size(), 8u);
    }
}

TEST_F(DataActionTest, AnUnknownActionIsRefused)
{
    // Even without a login, an unknown action gets v of 0 and a non-empty message.
    auto a = connect()->data_action("drop_everything", "");
    EXPECT_EQ(a.result().v, 0);
    EXPECT_FALSE(a.result().msg.empty());
}

} // namespace
} // namespace testserver_test
