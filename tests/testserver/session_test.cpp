/*
 * Tests one connection's session: the accepted login's user record and refused logins. It also
 * checks that a login belongs to one connection only and that echo and application messages are
 * answered. JSON requests, including malformed ones, get JSON answers. Each test opens its own
 * connections to the fixture's server.
 */
#include "server_fixture.h"

#include "platform/string_list.h"
#include "protocol/commands.h"

#include <nlohmann/json.hpp>

namespace testserver_test {
namespace {

using SessionTest = ServerFixture;

TEST_F(SessionTest, AcceptedLoginAnswersWithTheUserRecord)
{
    auto c = connect();
    auto r = c->login("sh01", "sh01pass");
    EXPECT_EQ(r.cmd, protocol::cmd_login);
    EXPECT_EQ(r.v, 1001);
    platform::StringList record;
    record.set_text(r.msg);
    // The record is name=value text read through StringList, and 17 names are expected in all.
    EXPECT_EQ(record.value("User_id"), "1001");
    EXPECT_EQ(record.value("User_name"), "sh01");
    EXPECT_EQ(record.value("User_realname"), "上海浦东站");
    EXPECT_EQ(record.value("User_cityid"), "310100");
    EXPECT_EQ(record.value("User_addressid"), "310115");
    for (auto key : {"User_petname", "User_state", "User_type", "User_addr", "User_corp", "User_tel", "User_moveno",
                     "User_tel3", "User_tel4", "user_begintime", "user_endtime", "user_sex"})
        EXPECT_GE(record.index_of_name(key), 0) << key;
    EXPECT_EQ(record.count(), 17u);
}

TEST_F(SessionTest, RefusedLoginsLeaveTheConnectionLoggedOut)
{
    struct Case {
        const char* user;
        const char* pass;
    } cases[] = {{"sh01", "wrong"}, {"sh01", "SH01PASS"}, {"nobody", "sh01pass"}, {"", ""}, {"sh01", ""}};
    auto c = connect();
    for (const auto& k : cases) {
        auto r = c->login(k.user, k.pass);
        EXPECT_EQ(r.v, 0) << k.user << "/" << k.pass;
        EXPECT_FALSE(r.msg.empty());
    }
    // Logged out: a publish is refused.
    EXPECT_EQ(c->publish(make_waybill("上海浦东站", {"上海浦东站", "南京鼓楼站"}, {310100, 320100})).v, 0);
    EXPECT_EQ(c->login("sh01", "sh01pass").v, 1001);
    // After a refused login on a connection that was logged in, the connection is logged out
    // again, so the next publish is refused.
    auto after_refusal = c->login("sh01", "bad");
    EXPECT_EQ(after_refusal.v, 0);
    EXPECT_EQ(c->publish(make_waybill("上海浦东站", {"上海浦东站", "南京鼓楼站"}, {310100, 320100})).v, 0);
}

TEST_F(SessionTest, AReconnectingClientThatLogsInAgainIsServedAndALoginIsPerConnection)
{
    auto waybill = [] { return make_waybill("上海浦东站", {"上海浦东站", "南京鼓楼站"}, {310100, 320100}); };
    auto first = logged_in(sh01);
    ASSERT_EQ(first->publish(waybill()).v, 1);
    // Dropping the client closes its socket, and the next connection must be served normally after
    // logging in.
    first.reset(); // the keep-alive gave up on this connection

    auto again = logged_in(sh01);
    EXPECT_EQ(again->publish(waybill()).v, 1);
    // The account is logged in elsewhere, but not on this connection.
    auto without_login = connect();
    // Logging in on one connection grants nothing to another connection, even for the same
    // account: publish, change of state and deal are all refused.
    EXPECT_EQ(without_login->publish(waybill()).v, 0);
    EXPECT_EQ(without_login->change_status(100001, 103).v, 0);
    EXPECT_EQ(without_login->deal(100001, sh01.id).v, 0);
}

TEST_F(SessionTest, EchoAndApplicationMessagesAreAnswered)
{
    auto c = connect();
    auto echo = c->request([](auto b, int seq) { return protocol::make_cmd_echo(b, seq); });
    EXPECT_EQ(echo.result().cmd, protocol::cmd_echo);
    auto select = c->request([](auto b, int seq) { return protocol::make_cmd_select_app_msg(b, seq, "任意"); });
    EXPECT_EQ(select.result().cmd, protocol::cmd_select_app_msg);
    // An action message is answered in every case, with v of 0 while logged out and 1 after a
    // login.
    auto action_out = c->request([](auto b, int seq) { return protocol::make_cmd_action_app_msg(b, seq, "x"); });
    EXPECT_EQ(action_out.result().v, 0);
    c->login("sh01", "sh01pass");
    auto action_in = c->request([](auto b, int seq) { return protocol::make_cmd_action_app_msg(b, seq, "x"); });
    EXPECT_EQ(action_in.result().v, 1);
}

TEST_F(SessionTest, JsonRequestsAnswerWithJson)
{
    struct Case {
        std::string request;
        std::string result;
        std::string user_id; // expected User_id member, empty when none
    } cases[] = {
        {R"({"action":"login","user_code":"nj01","pass":"nj01pass","softtype":"1","client_version":"v"})", "1", "1003"},
        {R"({"action":"login","user_code":"nj01","pass":"nope"})", "0", ""},
        {R"({"action":"fly"})", "0", ""},
        {"not json", "0", ""},
    };
    auto c = connect();
    for (const auto& k : cases) {
        auto a = c->request([&](auto b, int seq) { return protocol::make_cmd_json(b, seq, k.request); });
        // The JSON reply is the last packet of the answer. A refused login, an unknown action and
        // text that is not JSON all still yield an object with result "0".
        auto reply = protocol::read_cmd_json(a.packets.back());
        ASSERT_TRUE(reply) << k.request;
        auto obj = nlohmann::json::parse(reply->text);
        EXPECT_EQ(obj["result"], k.result) << k.request;
        EXPECT_EQ(obj.value("User_id", ""), k.user_id) << k.request;
    }
}

} // namespace
} // namespace testserver_test
