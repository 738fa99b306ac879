/*
 * Checks the request builders, which write into a caller's buffer, against hand-written bytes and
 * layout sizes. It then runs each built packet through the matching server-side read_request_
 * reader. Each reader must return exactly the request that was built, and must refuse the packet
 * once it is one byte short or once its lengths claim more than arrived. A packet is a 12-byte
 * header, whose len counts only the body, followed by the body.
 */
#include "protocol/requests.h"

#include "../support/hex.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>

using namespace protocol;
using test_support::hex;

namespace {

template <class Build> std::vector<std::uint8_t> packet(Build build)
{
    return build_packet(build);
}

// Dereferences read_head's result directly, so it is used only on packets that hold a whole
// header.
std::uint16_t len_of(const std::vector<std::uint8_t>& p)
{
    return read_head(p)->len;
}

} // namespace

TEST(Requests, ExamplePacketsByteForByte)
{
    // The builder takes a 32-bit seq and writes it into the header's eight sequence bytes.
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
    // An empty search takes 76 bytes: 8 for the time, 4 for the city, two sides of three places at
    // 4 + 2 bytes each (36), four empty texts (8), and 8 + 8 + 4 for the ids and count.
    const Case cases[] = {
        {"login", packet([](Buffer b) {
             // Four two-byte length fields give 8 bytes, and the texts give 2 + 1 + 1 + 10 = 14.
             return make_cmd_login(b, 1, {"ab", "c", "1", "2017-05-25"});
         }),
         8 + 14},
        {"search", packet([](Buffer b) { return make_cmd_search(b, 1, SearchRequest{}); }), 76},
        {"search_msg", packet([](Buffer b) { return make_cmd_search_msg(b, 1, SearchMsgRequest{}); }), 44},
        {"get_path", packet([](Buffer b) {
             // The 20 fixed bytes are the time, two length fields and two four-byte numbers. Each
             // of the two characters takes two bytes.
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
             // get_station is 11 bytes and 1 is one byte, beside four two-byte lengths.
             return make_cmd_data_action(b, 1, {"get_station", "1", "", ""});
         }),
         8 + 12},
        {"deal", packet([](Buffer b) {
             // An eight-byte id, a four-byte number and a length field make 14 bytes, plus one
             // byte of text.
             return make_cmd_deal(b, 1, {5, 9, "x"});
         }),
         14 + 1},
        {"select_app_msg", packet([](Buffer b) { return make_cmd_select_app_msg(b, 1, "ab"); }), 4},
        {"json", packet([](Buffer b) { return make_cmd_json(b, 1, "{}"); }), 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(len_of(c.p), c.body) << c.name;
        // Every packet's size is the 12-byte header plus the body length the header states.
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

    // seq -1 fills all eight sequence bytes with FF, so the 32-bit seq is sign-extended.
    auto login = packet([](Buffer b) { return make_cmd_login(b, -1, {"", "", "", ""}); });
    EXPECT_EQ(login, hex("FF FF FF FF FF FF FF FF | 01 00 | 08 00 | 00 00 00 00 00 00 00 00"));
}

TEST(Requests, TextsTravelAsGbk)
{
    auto p = packet([](Buffer b) { return make_cmd_data_action(b, 1, {"站", "", "", ""}); });
    // The character becomes two bytes, where UTF-8 would need three.
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin() + 12, p.begin() + 16), hex("02 00 D5 BE"));
}

TEST(Requests, BuilderRefusesWhatDoesNotFitItsBuffer)
{
    std::vector<std::uint8_t> buffer(1024, 0xEE);
    DataActionRequest r{"save_car", std::string(1000, 'x'), "", ""};
    // The packet would need 12 + 8 + 8 + 1000 = 1028 bytes, more than the 1024 available, so the
    // builder returns false.
    EXPECT_FALSE(make_cmd_data_action(buffer, 1, r));
    // An echo packet is 16 bytes, 12 for the header and 4 for the body, so a 15-byte buffer is
    // refused and a 16-byte one accepted.
    EXPECT_FALSE(make_cmd_echo(std::span<std::uint8_t>(buffer).first(15), 1));
    EXPECT_TRUE(make_cmd_echo(std::span<std::uint8_t>(buffer).first(16), 1));
}

namespace {

// One request built from values of every kind a field can hold, and whether its reader gives back
// exactly that request: none when the reader refuses the packet.
struct RoundTrip {
    const char* name;
    std::vector<std::uint8_t> packet;
    std::function<std::optional<bool>(Packet)> reads_back;
};

template <class Request, class Build, class Read>
RoundTrip round_trip(const char* name, const Request& sent, Build build, Read read)
{
    // sent and read are captured by value, so the RoundTrip stays valid after round_trip returns.
    // A refused packet yields nullopt.
    auto read_back = [sent, read](Packet p) -> std::optional<bool> {
        auto got = read(p);
        if (!got)
            return std::nullopt;
        return *got == sent;
    };
    // build runs at once with seq 9, so the packet is fixed when the RoundTrip is made.
    return {name, packet([&](Buffer b) { return build(b, 9, sent); }), read_back};
}

std::vector<RoundTrip> round_trips()
{
    // Negative and 40-bit ids, non-ASCII names and an empty place name test sign, width and text
    // handling in one request.
    SearchRequest search;
    search.time = 45000.5;
    search.a_city_id = 310100;
    search.from = {Place{320100, "南京"}, Place{-2, ""}, Place{3, "c"}};
    search.to = {Place{4, "d"}, Place{5, "e"}, Place{110100, "北京"}};
    search.msg = "m";
    search.tel = "t";
    search.user = "上海站";
    search.remark = "r";
    search.start_id = -5;
    search.end_id = 1LL << 40;
    search.max_count = 50;
    const SearchMsgRequest search_msg{310100, 1, 77, 50, {"a", "b", "c", "d"}, "钢材", true, "上海站", "12", "101"};
    // make_cmd_echo takes no request, so the adapter drops the third argument. The example above
    // shows that its body holds 1 whatever the seq, and the reader must return that 1.
    auto echo = [](Buffer b, std::int32_t seq, std::int32_t) { return make_cmd_echo(b, seq); };
    return {
        round_trip("echo", std::int32_t{1}, echo, read_request_echo),
        round_trip("login", LoginRequest{"u", "密码", "1", "v9"}, make_cmd_login, read_request_login),
        round_trip("get_city_msg", CityMsgRequest{440100, -1, 2147483647, 50}, make_cmd_get_city_msg,
                   read_request_get_city_msg),
        round_trip("search", search, make_cmd_search, read_request_search),
        round_trip("search_msg", search_msg, make_cmd_search_msg, read_request_search_msg),
        round_trip("get_path", GetPathRequest{45000.25, "甲", "乙", 3, 1}, make_cmd_get_path, read_request_get_path),
        round_trip("flow_no_refresh", std::vector<std::int64_t>{1, -2, 1LL << 50}, make_cmd_flow_no_refresh,
                   read_request_flow_no_refresh),
        round_trip("flow_no_refresh of none", std::vector<std::int64_t>{}, make_cmd_flow_no_refresh,
                   read_request_flow_no_refresh),
        round_trip("get_msg", GetMsgRequest{1LL << 33, 1}, make_cmd_get_msg, read_request_get_msg),
        round_trip("change_status", ChangeStatusRequest{123456, 101}, make_cmd_change_status,
                   read_request_change_status),
        round_trip("data_action", DataActionRequest{"save_car", "1", "甲", ""}, make_cmd_data_action,
                   read_request_data_action),
        round_trip("deal", DealRequest{42, 7, "甲->乙\t1,2"}, make_cmd_deal, read_request_deal),
        round_trip("select_app_msg", std::string("p"), make_cmd_select_app_msg, read_request_text),
        round_trip("action_app_msg", std::string("站"), make_cmd_action_app_msg, read_request_text),
        round_trip("json", std::string(R"({"a":"1"})"), make_cmd_json, read_request_text),
    };
}

// The packet one byte shorter, its header saying so: the last field ends inside the body.
std::vector<std::uint8_t> shortened(std::vector<std::uint8_t> p)
{
    p.pop_back();
    // len counts body bytes only, so head_size is subtracted.
    auto len = static_cast<std::uint16_t>(p.size() - head_size);
    std::memcpy(p.data() + offsetof(THead_Rec, len), &len, sizeof len);
    return p;
}

} // namespace

TEST(Requests, EveryReaderGivesBackWhatItsBuilderWroteAndRefusesItCut)
{
    for (const auto& c : round_trips()) {
        EXPECT_EQ(c.reads_back(c.packet), true) << c.name;
        // Even the empty flow list must be refused when cut, because the cut removes a byte of its
        // count.
        EXPECT_EQ(c.reads_back(shortened(c.packet)), std::nullopt) << c.name << " one byte short";
    }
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
    // Byte 15 is the top byte of the count that starts at byte 12, so the count of 1 becomes
    // 0x10000001.
    ids[15] = 0x10; // a count far past the packet
    EXPECT_FALSE(read_request_flow_no_refresh(ids));

    EXPECT_FALSE(read_request_echo(hex("01 00 00 00")));
}
