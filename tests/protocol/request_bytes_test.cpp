// Every request that carries several fields, as the server receives it from the client's
// request methods, against bytes written out by hand from the protocol's field tables: a
// builder and its reader that swap two fields together cannot pass here.
#include "protocol/client.h"

#include "../support/hex.h"
#include "clocks.h"
#include "fake_peer.h"
#include "platform/thread.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <functional>

using namespace protocol;
using test_support::hex;

namespace {

// queue makes the client calls for one request, and bytes is the packet the peer must receive,
// written in the hex helper's notation.
struct Case {
    const char* name;
    std::function<void(TClient&)> queue;
    const char* bytes;
};

// The one request that a fresh client sends after queueing it; its sequence number is 1.
std::vector<std::uint8_t> first_request(const std::function<void(TClient&)>& queue)
{
    test_support::FakePeer peer;
    TClient client;
    client.set_server_ip("127.0.0.1");
    client.set_port(peer.port());
    // While it waits, the client runs check_synchronize on this thread, so the test thread serves
    // as its event loop.
    client.set_on_waite_event([] { platform::check_synchronize(); });
    queue(client);
    EXPECT_TRUE(client.connect());
    // pump_until can return false. In that case the empty vector returned below makes the case
    // fail on its byte comparison instead of reading front() of an empty list.
    EXPECT_TRUE(test_support::pump_until([&] { return !peer.packets().empty(); }));
    return peer.packets().empty() ? std::vector<std::uint8_t>{} : peer.packets().front();
}

// Empty texts alternate with non-empty ones, so a skipped or swapped text shifts every later byte.
SearchMsgRequest search_filter()
{
    SearchMsgRequest f;
    f.end_id = 1000;
    f.to = {"a", "", "b", ""};
    f.keyword = "k";
    f.id_str = "12";
    f.statue = "1";
    return f;
}

// Every number is distinct and each side has a place with an empty name, so a swapped or dropped
// field changes the bytes.
SearchRequest place_search()
{
    SearchRequest s;
    s.a_city_id = 310100;
    s.from = {Place{1, "A"}, Place{2, "B"}, Place{3, ""}};
    s.to = {Place{4, "C"}, Place{5, ""}, Place{6, "D"}};
    s.msg = "m";
    s.tel = "t";
    s.remark = "r";
    s.start_id = 7;
    s.end_id = 8;
    s.max_count = 9;
    return s;
}

const Case cases[] = {
    {"login",
     [](TClient& c) {
         c.set_user("u1");
         c.set_pass("pw");
         c.set_softtype("1");
         c.login();
     },
     "01 00 00 00 00 00 00 00 | 01 00 | 0F 00 | 02 00 75 31 | 02 00 70 77 | 01 00 31 | 02 00 76 39"},
    {"search in the city",
     [](TClient& c) {
         // The city comes from the client's state, not from the filter.
         c.set_city_id(310100);
         c.search_msg(search_filter());
     },
     "01 00 00 00 00 00 00 00 | 06 00 | 32 00 | 54 BB 04 00 | 00 00 00 00 00 00 00 00 | E8 03 00 00 00 00 00 00 |"
     "32 00 00 00 | 01 00 61 | 00 00 | 01 00 62 | 00 00 | 01 00 6B | 00 00 00 00 | 00 00 | 02 00 31 32 | 01 00 31"},
    {"own search",
     [](TClient& c) {
         // The own search carries the client's user as one of its fields. It uses the city passed
         // to search_msg_my rather than one set on the client.
         c.set_user("站");
         c.search_msg_my(320100, search_filter());
     },
     "01 00 00 00 00 00 00 00 | 06 00 | 34 00 | 64 E2 04 00 | 00 00 00 00 00 00 00 00 | E8 03 00 00 00 00 00 00 |"
     "32 00 00 00 | 01 00 61 | 00 00 | 01 00 62 | 00 00 | 01 00 6B | 01 00 00 00 | 02 00 D5 BE | 02 00 31 32 | 01 00 "
     "31"},
    {"route query", [](TClient& c) { c.get_path("甲", "乙", 3, 1); },
     "01 00 00 00 00 00 00 00 | 07 00 | 18 00 | 00 00 00 00 10 F9 E5 40 | 02 00 BC D7 | 02 00 D2 D2 | 03 00 00 00 | 01 "
     "00 00 00"},
    {"status refresh",
     [](TClient& c) {
         // A 48-bit flow number must arrive with all eight of its bytes.
         c.add_flow_no_refresh(0x0123456789AB);
         c.get_flow_no_refresh();
     },
     "01 00 00 00 00 00 00 00 | 08 00 | 0C 00 | 01 00 00 00 | AB 89 67 45 23 01 00 00"},
    {"get waybill", [](TClient& c) { c.get_msg(0x100000002, 1); },
     "01 00 00 00 00 00 00 00 | 09 00 | 0C 00 | 02 00 00 00 01 00 00 00 | 01 00 00 00"},
    {"status change", [](TClient& c) { c.change_status(5, 103); },
     "01 00 00 00 00 00 00 00 | 0A 00 | 0C 00 | 05 00 00 00 00 00 00 00 | 67 00 00 00"},
    {"data action", [](TClient& c) { c.data_action("save_car", "1", "2", "3"); },
     "01 00 00 00 00 00 00 00 | 0B 00 | 13 00 | 08 00 73 61 76 65 5F 63 61 72 | 01 00 31 | 01 00 32 | 01 00 33"},
    {"deal", [](TClient& c) { c.deal(9, 7, "甲->乙"); },
     "01 00 00 00 00 00 00 00 | 0C 00 | 14 00 | 09 00 00 00 00 00 00 00 | 07 00 00 00 | 06 00 BC D7 2D 3E D2 D2"},
    {"search by places",
     [](TClient& c) {
         // place_search leaves the user unset, so the request takes it from set_user.
         c.set_user("u");
         c.search(place_search());
     },
     "01 00 00 00 00 00 00 00 | 04 00 | 54 00 | 00 00 00 00 10 F9 E5 40 | 54 BB 04 00 |"
     "01 00 00 00 01 00 41 | 02 00 00 00 01 00 42 | 03 00 00 00 00 00 |"
     "04 00 00 00 01 00 43 | 05 00 00 00 00 00 | 06 00 00 00 01 00 44 |"
     "01 00 6D | 01 00 74 | 01 00 75 | 01 00 72 | 07 00 00 00 00 00 00 00 | 08 00 00 00 00 00 00 00 | 09 00 00 00"},
    {"application message", [](TClient& c) { c.select_app_msg("p"); },
     "01 00 00 00 00 00 00 00 | 0D 00 | 03 00 | 01 00 70"},
    {"application action", [](TClient& c) { c.action_app_msg("q"); },
     "01 00 00 00 00 00 00 00 | 0E 00 | 03 00 | 01 00 71"},
    {"JSON action", [](TClient& c) { c.json_action("a=1"); },
     "01 00 00 00 00 00 00 00 | 0F 00 | 0B 00 | 09 00 7B 22 61 22 3A 22 31 22 7D"}, // {"a":"1"}
};

} // namespace

// Each case runs on a fresh client and peer. Client version v9 is set before the case's calls
// because login sends it.
TEST(RequestBytes, EveryMultiFieldRequestMatchesItsFieldTable)
{
    test_support::FixedClock clock(45000.5); // 00 00 00 00 10 F9 E5 40 as a little-endian binary64
    for (const Case& c : cases) {
        const auto sent = first_request([&](TClient& client) {
            client.set_client_version("v9");
            c.queue(client);
        });
        EXPECT_EQ(sent, hex(c.bytes)) << c.name;
    }
}

TEST(RequestBytes, JsonLoginCarriesItsFiveMembersInOrder)
{
    auto sent = first_request([](TClient& c) {
        c.set_client_version("v9");
        c.set_user("u");
        c.set_pass("p");
        c.set_softtype("1");
        c.json_login();
    });
    // Comparing raw bytes rather than parsed JSON also pins down the members' order and the
    // absence of spaces.
    const std::string json = R"({"action":"login","user_code":"u","pass":"p","softtype":"1","client_version":"v9"})";
    // The header length is two more than the text length, since it also counts the two-byte length
    // field in front of the text.
    auto expected = hex("01 00 00 00 00 00 00 00 | 0F 00 | 54 00 | 52 00");
    expected.insert(expected.end(), json.begin(), json.end());
    EXPECT_EQ(sent, expected);
}

// Publishing sends the waybill record (offsets from its table) and then its texts and
// route cities.
TEST(RequestBytes, PublishSendsTheRecordThenTheTextsAndTheRoute)
{
    auto sent = first_request([](TClient& c) {
        TClientMsg m;
        m.set_cmd(cmd_add_msg); // the publishing screen sets it
        m.set_msg("货");
        m.set_station("S");
        m.set_statue(101);
        m.set_weight(12.5);
        m.path_city_id = {310100};
        c.add_msg(m);
    });
    // The 284 bytes are the 12-byte header and the 272-byte record, all zero except where put
    // writes below.
    std::vector<std::uint8_t> expected(284, 0);
    // put overwrites bytes in place, so expected keeps its size until the texts are appended.
    auto put = [&](std::size_t offset, const char* bytes) {
        auto b = hex(bytes);
        std::copy(b.begin(), b.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, "01 00 00 00 00 00 00 00 | 02 00 | 3F 01"); // 272 + 47 body bytes
    put(64, "65 00 00 00");                            // statue
    put(72, "00 00 00 00 00 00 29 40");                // weight
    put(168, "2F 00 00 00");                           // ex_data_len
    // These are the 47 bytes counted by ex_data_len: the message and station texts, 32 zero bytes,
    // a route count of one and the route's city id.
    auto texts = hex("02 00 BB F5 | 01 00 53 | 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 | 54 BB 04 00");
    expected.insert(expected.end(), texts.begin(), texts.end());
    EXPECT_EQ(sent, expected);
}
