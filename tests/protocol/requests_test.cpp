#include "protocol/requests.h"

#include "../support/hex.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"

#include <gtest/gtest.h>

using namespace protocol;
using test_support::hex;

namespace {

template <class Build> std::vector<std::uint8_t> packet(Build build)
{
    return build_packet(build);
}

std::uint16_t len_of(const std::vector<std::uint8_t>& p)
{
    return read_head(p)->len;
}

} // namespace

TEST(Requests, ExamplePacketsByteForByte)
{
    EXPECT_EQ(packet([](Buffer b) { return make_cmd_echo(b, 7); }),
              hex("07 00 00 00 00 00 00 00 | 00 00 | 04 00 | 01 00 00 00"));
    EXPECT_EQ(packet([](Buffer b) {
                  return make_cmd_change_status(b, 3, {123456, 101});
              }),
              hex("03 00 00 00 00 00 00 00 | 0A 00 | 0C 00 | 40 E2 01 00 00 00 00 00 | 65 00 00 00"));
    EXPECT_EQ(packet([](Buffer b) {
                  return make_cmd_get_city_msg(b, 1, {440100, 0, 2147483647, 50});
              }),
              hex("01 00 00 00 00 00 00 00 | 03 00 | 10 00 | 24 B7 06 00 | 00 00 00 00 | FF FF FF 7F | 32 00 00 00"));
}

TEST(Requests, BodySizesFollowTheLayout)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> p;
        std::uint16_t body;
    };
    const Case cases[] = {
        {"login", packet([](Buffer b) {
             return make_cmd_login(b, 1, {"ab", "c", "1", "2017-05-25"});
         }),
         8 + 14},
        {"search", packet([](Buffer b) { return make_cmd_search(b, 1, SearchRequest{}); }), 76},
        {"search_msg", packet([](Buffer b) { return make_cmd_search_msg(b, 1, SearchMsgRequest{}); }), 44},
        {"get_path", packet([](Buffer b) {
             return make_cmd_get_path(b, 1, {0, "甲", "乙", 3, 1});
         }),
         20 + 4},
        {"flow_no_refresh",
         packet([](Buffer b) { return make_cmd_flow_no_refresh(b, 1, std::vector<std::int64_t>{}); }), 4},
        {"get_msg", packet([](Buffer b) {
             return make_cmd_get_msg(b, 1, {5, 1});
         }),
         12},
        {"data_action", packet([](Buffer b) {
             return make_cmd_data_action(b, 1, {"get_station", "1", "", ""});
         }),
         8 + 12},
        {"deal", packet([](Buffer b) {
             return make_cmd_deal(b, 1, {5, 9, "x"});
         }),
         14 + 1},
        {"select_app_msg", packet([](Buffer b) { return make_cmd_select_app_msg(b, 1, "ab"); }), 4},
        {"json", packet([](Buffer b) { return make_cmd_json(b, 1, "{}"); }), 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(len_of(c.p), c.body) << c.name;
        EXPECT_EQ(c.p.size(), 12u + c.body) << c.name;
    }
}

TEST(Requests, SmallFieldEncodings)
{
    auto flow = packet([](Buffer b) { return make_cmd_flow_no_refresh(b, 1, std::vector<std::int64_t>{}); });
    EXPECT_EQ(flow.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(flow.begin() + 12, flow.end()), hex("00 00 00 00"));

    for (bool mine : {true, false}) {
        SearchMsgRequest r;
        r.is_mymsg = mine;
        auto p = packet([&](Buffer b) { return make_cmd_search_msg(b, 1, r); });
        // city, start, end, count, four empty texts and the keyword: 12 + 4+8+8+4 + 5*2
        EXPECT_EQ(std::vector<std::uint8_t>(p.begin() + 46, p.begin() + 50), hex(mine ? "01 00 00 00" : "00 00 00 00"));
    }

    auto login = packet([](Buffer b) { return make_cmd_login(b, -1, {"", "", "", ""}); });
    EXPECT_EQ(login, hex("FF FF FF FF FF FF FF FF | 01 00 | 08 00 | 00 00 00 00 00 00 00 00"));
}

TEST(Requests, TextsTravelAsGbk)
{
    auto p = packet([](Buffer b) { return make_cmd_data_action(b, 1, {"站", "", "", ""}); });
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin() + 12, p.begin() + 16), hex("02 00 D5 BE"));
}

TEST(Requests, BuilderRefusesWhatDoesNotFitItsBuffer)
{
    std::vector<std::uint8_t> buffer(1024, 0xEE);
    DataActionRequest r{"save_car", std::string(1000, 'x'), "", ""};
    EXPECT_FALSE(make_cmd_data_action(buffer, 1, r));
    EXPECT_FALSE(make_cmd_echo(std::span<std::uint8_t>(buffer).first(15), 1));
    EXPECT_TRUE(make_cmd_echo(std::span<std::uint8_t>(buffer).first(16), 1));
}

TEST(Requests, ServerReadsBackWhatTheClientBuilt)
{
    SearchRequest s;
    s.time = 45000.5;
    s.a_city_id = 310100;
    s.from[1] = {320100, "南京"};
    s.to[2] = {110100, "北京"};
    s.user = "上海站";
    s.start_id = -5;
    s.end_id = 1LL << 40;
    s.max_count = 50;
    auto sp = packet([&](Buffer b) { return make_cmd_search(b, 9, s); });
    auto sr = read_request_search(sp);
    ASSERT_TRUE(sr);
    EXPECT_EQ(sr->from[1].name, "南京");
    EXPECT_EQ(sr->to[2].id, 110100);
    EXPECT_EQ(sr->user, "上海站");
    EXPECT_EQ(sr->end_id, 1LL << 40);
    EXPECT_EQ(sr->max_count, 50);

    SearchMsgRequest m;
    m.city_id = 310100;
    m.end_id = 77;
    m.count = 50;
    m.to = {"a", "b", "c", "d"};
    m.keyword = "钢材";
    m.is_mymsg = true;
    m.my_station = "上海站";
    m.id_str = "12";
    m.statue = "101";
    auto mr = read_request_search_msg(packet([&](Buffer b) { return make_cmd_search_msg(b, 9, m); }));
    ASSERT_TRUE(mr);
    EXPECT_EQ(mr->to[3], "d");
    EXPECT_EQ(mr->keyword, "钢材");
    EXPECT_TRUE(mr->is_mymsg);
    EXPECT_EQ(mr->statue, "101");

    std::vector<std::int64_t> ids{1, 2, 1LL << 50};
    auto ir = read_request_flow_no_refresh(packet([&](Buffer b) { return make_cmd_flow_no_refresh(b, 9, ids); }));
    ASSERT_TRUE(ir);
    EXPECT_EQ(*ir, ids);

    auto dr = read_request_deal(packet([](Buffer b) { return make_cmd_deal(b, 9, {42, 7, "甲->乙\t1,2"}); }));
    ASSERT_TRUE(dr);
    EXPECT_EQ(dr->deal_param, "甲->乙\t1,2");

    auto lr = read_request_login(packet([](Buffer b) { return make_cmd_login(b, 9, {"u", "p", "1", "v"}); }));
    ASSERT_TRUE(lr);
    EXPECT_EQ(lr->client_version, "v");
}

TEST(Requests, MalformedRequestsAreRejected)
{
    auto login = packet([](Buffer b) { return make_cmd_login(b, 1, {"user", "pw", "1", "v"}); });
    auto cut = login;
    cut.pop_back();
    EXPECT_FALSE(read_request_login(cut)); // header promises more than arrived

    auto lying = login;
    lying[12] = 0x40; // first text claims 64 bytes
    EXPECT_FALSE(read_request_login(lying));

    auto ids = packet([](Buffer b) { return make_cmd_flow_no_refresh(b, 1, std::vector<std::int64_t>{1}); });
    ids[15] = 0x10; // a count far past the packet
    EXPECT_FALSE(read_request_flow_no_refresh(ids));

    EXPECT_FALSE(read_request_echo(hex("01 00 00 00")));
}
