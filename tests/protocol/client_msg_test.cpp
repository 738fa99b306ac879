/*
 * Checks the rule and text helpers of TClientMsg: which next step a logged-in station is offered,
 * status and type names, how a route text splits into stations, station presence, address joining,
 * id formatting and clone. Most checks are tables whose case names state the rule. They run either
 * as parameterised tests or as loops that print the failing input.
 */
#include "protocol/client_msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace protocol;

namespace {

// The list starts with a stale line, so the check also proves that get_action clears it. At most
// one line may come back, and an empty string stands for an empty list.
std::string action_of(const TClientMsg& m, std::string_view station, std::int32_t user_cityid)
{
    platform::StringList sl;
    sl.add("left over from an earlier waybill");
    m.get_action(sl, station, user_cityid);
    EXPECT_LE(sl.count(), 1u);
    return sl.empty() ? std::string() : sl[0];
}

struct ActionCase {
    const char* name;
    bool is_deal;
    std::int32_t statue;
    const char* path;
    const char* station_from;
    const char* station_to;
    const char* login_station;
    std::int32_t user_cityid;
    const char* line; // "" when the list stays empty
};

// Every waybill of the table belongs to city 110100.
const ActionCase action_cases[] = {
    {"open, no route, own city", false, 0, "_", "", "", "任意站", 110100, "0:成交确认"},
    {"open, no route, other city", false, 0, "_", "", "", "任意站", 120100, ""},
    {"open, empty route counts as a route", false, 0, "", "", "", "任意站", 120100, "0:成交确认"},
    {"open, statue ignored", false, 102, "北京站->上海站", "北京站", "上海站", "上海站", 310100, "0:成交确认"},
    {"transfer approved by destination, case folded", true, 11, "", "", "abc货运站", "ABC货运站", 0, "12:同意中转"},
    {"transfer not approved by departure", true, 11, "", "abc货运站", "xyz货运站", "abc货运站", 0, ""},
    {"received at departure", true, 0, "", "北京站", "上海站", "北京站", 0, "103:已收件"},
    {"not received at destination", true, 0, "", "北京站", "上海站", "上海站", 0, ""},
    {"dispatched from departure", true, 103, "", "Xi'an Bei", "上海站", "XI'AN BEI", 0, "101:已出发"},
    {"arrival at destination", true, 101, "", "北京站", "上海站", "上海站", 0, "102:已到达"},
    {"arrival not at departure", true, 101, "", "北京站", "上海站", "北京站", 0, ""},
    {"delivery at destination", true, 102, "", "北京站", "上海站", "上海站", 0, "100:已派件"},
    {"approved transfer has no step", true, 12, "", "北京站", "上海站", "上海站", 0, ""},
    {"delivered has no step", true, 100, "", "北京站", "上海站", "上海站", 0, ""},
    {"two empty names match", true, 0, "", "", "上海站", "", 0, "103:已收件"},
    {"empty name and a name differ", true, 0, "", "", "上海站", "北京站", 0, ""},
    {"name and empty login differ", true, 0, "", "北京站", "上海站", "", 0, ""},
    {"prefix is not a match", true, 0, "", "北京站", "上海站", "北京", 0, ""},
    // Only A to Z fold: '[' and '{' differ by the same bit as 'A' and 'a'.
    {"punctuation does not fold", true, 0, "", "站[1]", "", "站{1}", 0, ""},
    {"accented letters do not fold", true, 0, "", "ÉTAPE", "", "étape", 0, ""},
    {"full-width letters do not fold", true, 0, "", "Ａ站", "", "ａ站", 0, ""},
};

// Test listings show the case's name rather than its bytes.
void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActionList : public testing::TestWithParam<ActionCase> {};

TEST_P(ActionList, OffersTheStepThatTheStationMayTake)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.name);
    TClientMsg m;
    // The own-city and other-city cases of the table are judged against this city.
    m.set_city_id(110100);
    m.set_is_deal(c.is_deal);
    m.set_statue(c.statue);
    m.set_path(c.path);
    m.set_station_from(c.station_from);
    m.set_station_to(c.station_to);
    // An open waybill is offered confirmation whatever its statue, provided it has a route (an
    // empty route counts, "_" does not) or the user's city is the waybill's. A concluded waybill
    // steps 11 to 12 at the destination, 0 to 103 and 103 to 101 at the departure, and 101 to 102
    // and 102 to 100 at the destination. Statues 12 and 100 offer nothing. Station names match
    // byte for byte except that ASCII A to Z fold, and two empty names match.
    EXPECT_EQ(action_of(m, c.login_station, c.user_cityid), c.line);
}

INSTANTIATE_TEST_SUITE_P(Rules, ActionList, testing::ValuesIn(action_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ClientMsg, StateNameReadsTheDealFlagFirstAndNamesTheAskedStation)
{
    struct Case {
        bool is_deal;
        std::int32_t statue;
        const char* login_user;
        const char* state;
    } cases[] = {
        {false, 103, "abc站", "未成交"},    {false, 11, "abc站", "未成交"},    {true, 11, "abc站", "请求中转"},
        {true, 11, "ABC站", "待同意中转"}, // exact comparison here, unlike the action list
        {true, 11, "其他站", "待同意中转"}, {true, 12, "abc站", "已同意中转"}, {true, 100, "abc站", "已派件"},
        {true, 101, "abc站", "已出发"},     {true, 102, "abc站", "已到达"},    {true, 103, "abc站", "已收件"},
        {true, 0, "abc站", "已成交"},       {true, 7, "abc站", "已成交"},      {true, -1, "abc站", "已成交"},
    };
    // A waybill that isn't concluded always gets the unconcluded name. With statue 11, the name
    // depends on whether the login equals station_to byte for byte. Any statue outside 11, 12 and
    // 100 to 103, including 0, 7 and -1, falls back to the concluded name.
    for (const auto& c : cases) {
        TClientMsg m;
        m.set_station_to("abc站");
        m.set_is_deal(c.is_deal);
        m.set_statue(c.statue);
        EXPECT_EQ(m.get_msg_state(c.login_user), c.state) << c.statue << ' ' << c.login_user;
    }
    // Without a station to compare, get_statue_name gives statue 11 the name used for another
    // station.
    EXPECT_EQ(get_statue_name(11), "待同意中转");
    EXPECT_EQ(get_statue_name(0), "已成交");
}

TEST(ClientMsg, TypeNames)
{
    const std::pair<std::int32_t, const char*> cases[] = {{1, "货源"},     {2, "车源"}, {3, "直达运单"},
                                                          {4, "中转运单"}, {0, ""},     {5, ""}};
    // Only type ids 1 to 4 have names; 0 and 5 give an empty text.
    for (auto [type, name] : cases) {
        TClientMsg m;
        m.set_type_id(type);
        EXPECT_EQ(m.get_msg_type(), name) << type;
    }
}

TEST(ClientMsg, RouteTexts)
{
    struct Case {
        const char* path;
        bool have_path;
        const char* end;
        const char* begin_end;
    } cases[] = {
        {"北京站->南京站->上海站", true, "上海站", "北京站->上海站"},
        {"北京站->上海站", true, "上海站", "北京站->上海站"},
        {"北京站", true, "北京站", "北京站"},
        {"", true, "", ""},
        {"_", false, "", "_"},
        {"_北京站->上海站", false, "", "_北京站->上海站"},
        {"北京站->", true, "", "北京站->"},
        {"->上海站", true, "上海站", "->上海站"},
        {"北京站->->上海站", true, "上海站", "北京站->上海站"},
        {"a-b>c", true, "a-b>c", "a-b>c"},
    };
    // "->" separates stations, and a route beginning with "_" has no path and no end station. The
    // end station is the last part, which is empty after a trailing "->". begin_end joins the
    // first and last parts, so an empty middle part vanishes, a single part stands alone, and
    // "a-b>c" holds no separator.
    for (const auto& c : cases) {
        TClientMsg m;
        m.set_path(c.path);
        EXPECT_EQ(m.have_path(), c.have_path) << c.path;
        EXPECT_EQ(m.get_end_station(), c.end) << c.path;
        EXPECT_EQ(m.get_begin_end_station(), c.begin_end) << c.path;
    }
}

TEST(ClientMsg, StationsThatBeginWithAnUnderscoreAreMissing)
{
    const std::pair<const char*, bool> cases[] = {{"", true},         {"北京站", true},  {"_", false},
                                                  {"_北京站", false}, {"北京_站", true}, {" _", true}};
    // Only a leading underscore marks a station missing. Empty text counts as present, as does an
    // underscore placed later or after a space.
    for (auto [text, present] : cases) {
        TClientMsg m;
        m.set_station_from(text);
        m.set_station_to(text);
        EXPECT_EQ(m.have_station_from(), present) << text;
        EXPECT_EQ(m.have_station_to(), present) << text;
    }
}

TEST(ClientMsg, CityInPath)
{
    TClientMsg m;
    // An empty city list finds nothing, not even 0.
    EXPECT_FALSE(m.check_city_id_in_path(0));
    m.path_city_id = {310100, 320100, 110100};
    EXPECT_TRUE(m.check_city_id_in_path(320100));
    EXPECT_TRUE(m.check_city_id_in_path(110100));
    EXPECT_FALSE(m.check_city_id_in_path(120100));
}

TEST(ClientMsg, JoinAddressDropsEmptyPartsAndImmediateRepeats)
{
    struct Case {
        const char* a1;
        const char* a2;
        const char* a3;
        const char* a4;
        const char* joined;
    } cases[] = {
        {"北京市", "", "", "北京市", "北京市"},
        {"A", "B", "", "A", "ABA"},
        {"A", "A", "B", "B", "AB"},
        {"", "", "", "", ""},
        {"", "朝阳区", "", "建国路", "朝阳区建国路"},
        {"a", "A", "", "", "aA"}, // bytes compared exactly
    };
    // Empty parts are skipped, and a part equal to the last one kept is dropped. A repeat after
    // two empty parts therefore collapses, while A, B, "", A gives ABA because B stands between
    // the two A parts.
    for (const auto& c : cases)
        EXPECT_EQ(join_address(c.a1, c.a2, c.a3, c.a4), c.joined) << c.a1 << c.a2 << c.a3 << c.a4;
}

TEST(ClientMsg, AddressAndAppTexts)
{
    TClientMsg m;
    m.set_fromcity1("上海市浦东新区");
    m.set_sendaddr("川沙路1号");
    m.set_tocity1("北京市朝阳区");
    m.set_recaddr("北京市朝阳区");
    m.set_recname("李四");
    m.set_rectel("13900000000");
    // The from-address joins fromcity1 and sendaddr, and the short form is fromcity1 alone.
    EXPECT_EQ(m.get_from_address(), "上海市浦东新区川沙路1号");
    EXPECT_EQ(m.get_from_address_short(), "上海市浦东新区");
    EXPECT_EQ(m.get_to_address(), "北京市朝阳区");
    // recaddr repeats tocity1, so the joined to-address holds that text once.
    EXPECT_EQ(m.get_to_address_short(), "北京市朝阳区");
    EXPECT_EQ(m.get_app_text(), "北京市朝阳区\r北京市朝阳区");
    // The app detail puts rectel before recname, separated by a carriage return.
    EXPECT_EQ(m.get_app_detail(), "13900000000\r李四");
}

TEST(ClientMsg, IdTextHasEveryDigit)
{
    // The first argument doesn't change the text, and every digit of the 64-bit id is written,
    // down to INT64_MIN.
    EXPECT_EQ(msg_id_to_str(45000.5, 4294967296123), "4294967296123");
    EXPECT_EQ(msg_id_to_str(0, 0), "0");
    EXPECT_EQ(msg_id_to_str(0, -42), "-42");
    EXPECT_EQ(msg_id_to_str(0, INT64_MIN), "-9223372036854775808");
}

TEST(ClientMsgClone, CopiesEverythingButTheFlowNumberAndReadsLikeAReceivedWaybill)
{
    TClientMsg m;
    m.set_id(4294967296123);
    m.set_cmd(2);
    m.set_statue(101);
    m.set_is_deal(true);
    m.set_deal_user_id(77);
    m.set_msg(" 钢材 20 件 ");
    m.set_path(" 北京站->上海站\t");
    m.path_city_id = {110100, 310100, 0, 320100};
    m.city_flow_no = 812;
    std::memcpy(m.mutable_rec().car_code,
                "\xBB\xA6"
                "A12345",
                8);

    auto copy = m.clone();
    ASSERT_TRUE(copy);
    // The flow number 812 does not travel with the copy, and the original keeps it.
    EXPECT_EQ(copy->city_flow_no, 0);
    EXPECT_EQ(m.city_flow_no, 812);
    // After cloning, the original's ex_data_len equals its serialised size minus the fixed record,
    // and the copy's fixed record matches it byte for byte.
    EXPECT_EQ(m.rec().ex_data_len, static_cast<std::int32_t>(m.serialised_size() - msg_rec_size));
    EXPECT_EQ(std::memcmp(&copy->rec(), &m.rec(), sizeof(TMsg_Rec)), 0);
    // The copy reads like a received waybill: msg keeps its spaces, the path loses its leading
    // space and trailing tab, and the city list keeps only the entries before its 0.
    EXPECT_EQ(copy->msg(), " 钢材 20 件 ");
    EXPECT_EQ(copy->path(), "北京站->上海站");
    EXPECT_EQ(copy->path_city_id, (std::vector<std::int32_t>{110100, 310100}));
}

TEST(ClientMsgClone, KeepsAWaybillLongerThanAnyFixedCopyBuffer)
{
    TClientMsg m;
    m.set_addtion(std::string(3000, 'x'));
    m.path_city_id.assign(10, 110100);
    // 3000 bytes of text and 10 path cities survive the copy intact.
    auto copy = m.clone();
    EXPECT_EQ(copy->addtion(), m.addtion());
    EXPECT_EQ(copy->path_city_id, m.path_city_id);
}

TEST(ClientMsgClone, CopiesAWaybillTooLongForAPacketAsItStands)
{
    TClientMsg m;
    m.set_id(9);
    m.set_addtion(std::string(70000, 'x'));
    m.set_path(" 北京站 ");
    m.city_flow_no = 3;
    // At 70000 bytes the waybill is copied as it stands: the path keeps its spaces, while the flow
    // number is still reset.
    auto copy = m.clone();
    EXPECT_EQ(copy->id(), 9);
    EXPECT_EQ(copy->addtion().size(), 70000u);
    EXPECT_EQ(copy->path(), " 北京站 ");
    EXPECT_EQ(copy->city_flow_no, 0);
}

} // namespace
