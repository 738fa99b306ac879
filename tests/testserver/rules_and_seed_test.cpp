/*
 * Checks several pure server helpers with no running server, then one verbose running server. The
 * helpers are the step each waybill state allows a station, whether a request body fits its
 * command's layout, the refresh value, the seed loader and its error lines, and command-line
 * parsing. The last test starts a server that logs every request, sends logins and actions that
 * carry passwords, and then reads the log. Each table-driven test prints the failing case through
 * gtest's streamed message, so one run reports every bad row.
 */
#include "command_line.h"
#include "place_names.h"
#include "request_layout.h"
#include "seed_loader.h"
#include "seeded_server.h"
#include "station_rules.h"
#include "store.h"

#include "server_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "protocol/commands.h"
#include "protocol/packet_writer.h"

namespace testserver_test {
namespace {

using testserver::allowed_step;

// Every waybill built here has city 110100, so a row's user_city either matches that city or
// differs from it.
protocol::TMsg waybill(bool concluded, std::int32_t statue, const char* from, const char* to, const char* path = "A->B")
{
    protocol::TMsg m;
    m.set_is_deal(concluded);
    m.set_statue(statue);
    m.set_station_from(from);
    m.set_station_to(to);
    m.set_path(path);
    m.set_city_id(110100);
    return m;
}

// The rows trace a concluded waybill's chain, where only the named station gets each step: the
// from-station takes 0 to 103 and 103 to 101, then the to-station takes 101 to 102 and 102 to 100,
// after which no step is left. A waybill that is not concluded yields step 0, except when from, to
// and path are all "_", where the user's city must equal 110100. State 11 goes to 12 only for the
// to-station, and the comparison ignores case, as in "station b" against "STATION B". An empty
// from-station matches only an empty station name.
TEST(StationRules, EachStateHasOneStepForOneStation)
{
    struct Case {
        protocol::TMsg m;
        const char* station;
        std::int32_t user_city;
        std::optional<std::int32_t> step;
    } cases[] = {
        {waybill(false, 0, "甲站", "乙站"), "丙站", 120100, 0},
        {waybill(false, 11, "甲站", "乙站", ""), "丙站", 120100, 0},
        {waybill(false, 0, "_", "_", "_"), "丙站", 110100, 0},
        {waybill(false, 0, "_", "_", "_"), "丙站", 120100, std::nullopt},
        {waybill(true, 11, "甲站", "station b"), "STATION B", 0, 12},
        {waybill(true, 11, "甲站", "乙站"), "甲站", 0, std::nullopt},
        {waybill(true, 0, "甲站", "乙站"), "甲站", 0, 103},
        {waybill(true, 0, "甲站", "乙站"), "乙站", 0, std::nullopt},
        {waybill(true, 103, "甲站", "乙站"), "甲站", 0, 101},
        {waybill(true, 101, "甲站", "乙站"), "乙站", 0, 102},
        {waybill(true, 101, "甲站", "乙站"), "甲站", 0, std::nullopt},
        {waybill(true, 102, "甲站", "乙站"), "乙站", 0, 100},
        {waybill(true, 100, "甲站", "乙站"), "乙站", 0, std::nullopt},
        {waybill(true, 12, "甲站", "乙站"), "乙站", 0, std::nullopt},
        {waybill(true, 0, "", "乙站"), "", 0, 103},
        {waybill(true, 0, "", "乙站"), "甲站", 0, std::nullopt},
    };
    // The streamed state, deal flag and station identify the failing row, because std::optional
    // prints poorly on its own.
    for (const auto& k : cases)
        EXPECT_EQ(allowed_step(k.m, k.station, k.user_city), k.step)
            << k.m.statue() << " " << k.m.is_deal() << " " << k.station;
}

// One packet for each request the client builds is checked: it must match exactly, and a copy one
// byte longer or shorter must fail.
TEST(RequestLayout, EveryRequestTheClientBuildsFillsItsBodyExactly)
{
    using namespace protocol;
    protocol::TMsg m;
    m.set_cmd(cmd_add_msg);
    m.set_path("甲站->乙站");
    // path_city_id is set directly, so the saved add-message body carries route cities alongside
    // the path text.
    m.path_city_id = {310100, 320100};
    SearchRequest search;
    search.from[1].name = "上海";
    search.remark = "备注";
    SearchMsgRequest search_msg;
    search_msg.to[3] = "路";
    search_msg.statue = "send;全部";
    std::vector<std::int64_t> ids{1, 2, 3};
    std::vector<Bytes> packets{
        build_packet([](auto b) { return make_cmd_echo(b, 1); }),
        build_packet([](auto b) {
            return make_cmd_login(b, 1, {"u", "p", "1", "v"});
        }),
        build_packet([&](auto b) { return m.save(b); }),
        build_packet([](auto b) {
            return make_cmd_get_city_msg(b, 1, {310100, 0, 9, 50});
        }),
        build_packet([&](auto b) { return make_cmd_search(b, 1, search); }),
        build_packet([&](auto b) { return make_cmd_search_msg(b, 1, search_msg); }),
        build_packet([](auto b) {
            return make_cmd_get_path(b, 1, {0, "甲", "乙", 1, 1});
        }),
        build_packet([&](auto b) { return make_cmd_flow_no_refresh(b, 1, ids); }),
        build_packet([](auto b) {
            return make_cmd_get_msg(b, 1, {5, 1});
        }),
        build_packet([](auto b) {
            return make_cmd_change_status(b, 1, {5, 101});
        }),
        build_packet([](auto b) {
            return make_cmd_data_action(b, 1, {"a", "b", "c", "d"});
        }),
        build_packet([](auto b) {
            return make_cmd_deal(b, 1, {5, 6, "路线"});
        }),
        build_packet([](auto b) { return make_cmd_select_app_msg(b, 1, "x"); }),
        build_packet([](auto b) { return make_cmd_action_app_msg(b, 1, "x"); }),
        build_packet([](auto b) { return make_cmd_json(b, 1, "{}"); }),
    };
    // The packet with a byte more or less in its body, its header saying so.
    auto resized = [](Bytes p, int by) {
        // Bytes 10 and 11 hold the body length, low byte first. A 40-byte body plus one byte gives
        // 41: byte 10 becomes 41 and byte 11 becomes 0. The header therefore agrees with the new
        // size, and only the layout check can reject the packet.
        p.resize(p.size() + by);
        p[10] = static_cast<std::uint8_t>(p.size() - head_size);
        p[11] = static_cast<std::uint8_t>((p.size() - head_size) >> 8);
        return p;
    };
    for (const auto& p : packets) {
        auto code = read_head(p)->cmd;
        EXPECT_EQ(testserver::body_matches_layout(p), true) << code;
        EXPECT_EQ(testserver::body_matches_layout(resized(p, 1)), false) << code << " with a byte too many";
        EXPECT_EQ(testserver::body_matches_layout(resized(p, -1)), false) << code << " with a byte too few";
    }
    // Command code 77 is not used by any builder above, and an empty body of an unknown command
    // must give "no answer" (nullopt) rather than false.
    auto unknown = build_packet([](auto b) {
        protocol::PacketWriter w(b, 1, 77);
        return w.finish();
    });
    EXPECT_EQ(testserver::body_matches_layout(unknown), std::nullopt);
}

TEST(StationRules, RefreshValueAddsTenThousandWhenConcluded)
{
    // A concluded waybill at state 101 gives 10000 + 101 = 10101; an open one gives its bare
    // state, here 11.
    EXPECT_EQ(testserver::state_value(waybill(true, 101, "a", "b")), 10101);
    EXPECT_EQ(testserver::state_value(waybill(false, 11, "a", "b")), 11);
}

// Only lower bounds are checked, so the seed may grow. The province is city / 10000, so 310100
// counts as 31, and at least two distinct values are required.
TEST(SeedLoader, TheRepositorySeedLoads)
{
    const auto store = test_support::seeded_store();
    EXPECT_GE(store->accounts.size(), 4u);
    EXPECT_GE(store->waybills.size(), 10u);
    std::set<std::int32_t> provinces;
    for (const auto& s : store->stations)
        provinces.insert(s.city / 10000);
    EXPECT_GE(provinces.size(), 2u);
}

TEST(SeedLoader, BadLinesNameTheirLine)
{
    const char* station = "station | name=甲站 | city=310100 | county=310115\n";
    const char* account = "account | code=a | password=p | id=1 | station=甲站\n";
    struct Case {
        std::string text;
        const char* line;
    } cases[] = {
        {"# fine\n\nplanet | name=x\n", "line 3"},
        {"station | name=甲站 | city=310100\n", "line 1"},
        {"station | name=甲站 | city=310100 | county=320106\n", "line 1"},
        {"station | name=甲站 | city=31o100 | county=310115\n", "line 1"},
        {std::string(station) + "station | name=甲站 | city=310100 | county=310115\n", "line 2"},
        {std::string(station) + "account | code=a | password=p | id=1 | station=乙站\n", "line 2"},
        {std::string(station) + account + "account | code=b | password=p | id=1 | station=甲站\n", "line 3"},
        {std::string(station) + account + "route | from=甲站 | to=乙站 | km=1\n", "line 3"},
        {std::string(station) + account + "waybill | publisher=a | path=甲站 | goods=x\n", "line 3"},
        {std::string(station) + account + "waybill | publisher=a | path=甲站->甲站 | goods=x | state=101\n", "line 3"},
        {std::string(station) + account + "waybill | publisher=a | path=甲站->甲站 | goods=x | carrier=a | state=7\n",
         "line 3"},
        {std::string(station) + account + "waybill | publisher=a | path=甲站->甲站 | goods=x | colour=red\n", "line 3"},
        {std::string(station) + account + "driver | owner=a | id=123\n", "line 3"},
    };
    for (const auto& k : cases) {
        testserver::Store store;
        std::istringstream in(k.text);
        try {
            // Every case must throw SeedError. Returning normally is a test failure, and any other
            // exception escapes the test.
            testserver::load_seed(in, store, place_names());
            ADD_FAILURE() << "accepted: " << k.text;
        } catch (const testserver::SeedError& e) {
            EXPECT_NE(std::string(e.what()).find(k.line), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, OptionsAndTheirMistakes)
{
    using testserver::parse_command_line;
    // Every option appears once, and each one must reach its field in the server options or in the
    // seed path.
    auto cl = parse_command_line({"--listen", "::1", "--port", "0", "--seed", "s.txt", "--verbose", "--packet-deadline",
                                  "50", "--idle-deadline", "70"},
                                 "d.txt");
    EXPECT_EQ(cl.server.packet_deadline.count(), 50);
    EXPECT_EQ(cl.server.idle_deadline.count(), 70);
    EXPECT_EQ(cl.server.listen_address, "::1");
    EXPECT_EQ(cl.server.port, 0);
    EXPECT_EQ(cl.seed, "s.txt");
    EXPECT_TRUE(cl.server.verbose);
    auto defaults = parse_command_line({}, "d.txt");
    EXPECT_EQ(defaults.server.listen_address, "127.0.0.1");
    EXPECT_EQ(defaults.server.port, 27272);
    EXPECT_EQ(defaults.seed, "d.txt");
    // A bare number with no option name is taken as the port.
    EXPECT_EQ(parse_command_line({"4000"}, "d").server.port, 4000);
    // Each bad list is reported by its first word. The rejected cases are a missing value, a port
    // above 65535, values that are not numbers, an unknown option and a zero idle deadline.
    for (auto bad : std::vector<std::vector<std::string>>{{"--port"},
                                                          {"--port", "70000"},
                                                          {"--port", "x"},
                                                          {"--nope"},
                                                          {"--idle-deadline", "0"},
                                                          {"--packet-deadline", "soon"}})
        EXPECT_THROW(parse_command_line(bad, "d"), std::invalid_argument) << bad[0];
}

using VerboseLogTest = VerboseServerFixture;

TEST_F(VerboseLogTest, OneLinePerRequestAndNoPassword)
{
    auto c = connect();
    c->login("sh01", "sh01pass");
    c->login("sh01", "typo-secret");
    c->data_action("save_oper", "新增\t1001\t1\t名\t男\t1\t址\top-secret\t");
    c->request([](auto b, int seq) {
        return protocol::make_cmd_json(b, seq, R"({"action":"login","user_code":"sh01","pass":"json-secret"})");
    });
    // The client is closed before the server stops, so the server finishes serving the connection
    // before its log is read.
    c.reset();
    stop_server();
    auto log = log_.str();
    // No password may appear in the log, whether it came from a plain login, a failed login, a
    // tab-separated data action field or a JSON login.
    for (auto secret : {"sh01pass", "typo-secret", "op-secret", "json-secret"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    for (auto expected : {"login sh01 accepted", "login sh01 refused", "data action save_oper", "json login sh01"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

} // namespace
} // namespace testserver_test
