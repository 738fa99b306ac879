// The keep-alive against a scripted peer: an answered echo lets the tick go on, a silent
// line leads to a new connection that logs in again with the credentials of this run.
#include "clocks.h"
#include "local_server.h"
#include "peer_answers.h"
#include "protocol/commands.h"
#include "ui/main/keep_alive.h"
#include "ui/main/session_login.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using ui_test::Bytes;
using ui_test::cmd_of;
using ui_test::count_of;
using ui_test::result_for;

struct KeepAliveTest : ::testing::Test {
    test_support::FakePeer peer;
    ui_test::Station station{peer.port()};
    protocol::TClient& client = station.dm().client();
    QWidget window;
    ui::SessionLogin session;
    ui::KeepAlive keep_alive{window, session};
    test_support::AdvancedClock clock;

    // Connected, logged in as a station, and then 13 s without a word from the server.
    void connect_and_fall_silent(bool answer_echo)
    {
        peer.set_responder([answer_echo](test_support::FakePeer& p, const Bytes& request) {
            if (cmd_of(request) == protocol::cmd_login || (answer_echo && cmd_of(request) == protocol::cmd_echo))
                p.send(result_for(request, 1, "User_realname=上海浦东站"));
        });
        ASSERT_TRUE(client.connect());
        client.set_logined(true);
        client.set_user("上海浦东站");
        clock.advance_s(13);
    }
};

TEST_F(KeepAliveTest, QuietButNotSilentLineIsLeftAlone)
{
    connect_and_fall_silent(true);
    clock.advance_s(-2);
    EXPECT_TRUE(keep_alive.check(client));
    EXPECT_EQ(count_of(peer, protocol::cmd_echo), 0);
}

TEST_F(KeepAliveTest, AnsweredEchoLetsTheTickGoOn)
{
    connect_and_fall_silent(true);
    EXPECT_TRUE(keep_alive.check(client));
    EXPECT_EQ(count_of(peer, protocol::cmd_echo), 1);
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(KeepAliveTest, SilentLineReconnectsAndLogsInAgainKeepingTheStationName)
{
    session.remember({"sh01", "sh01pass", "1"});
    connect_and_fall_silent(false);
    EXPECT_FALSE(keep_alive.check(client));

    EXPECT_TRUE(peer.wait_for_connections(2));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(count_of(peer, protocol::cmd_login), 1);
    EXPECT_TRUE(client.logined());
    EXPECT_EQ(client.user(), "上海浦东站");
}

TEST_F(KeepAliveTest, AfterATestLoginTheNewConnectionSendsNoLogin)
{
    connect_and_fall_silent(false);
    EXPECT_FALSE(keep_alive.check(client));
    EXPECT_TRUE(peer.wait_for_connections(2));
    EXPECT_EQ(count_of(peer, protocol::cmd_login), 0);
}

TEST_F(KeepAliveTest, RefusedLoginIsTriedAgainOnlyAfterTheSilenceLimit)
{
    session.remember({"sh01", "changed", "1"});
    auto echo_answered = std::make_shared<std::atomic<bool>>(false);
    peer.set_responder([echo_answered](test_support::FakePeer& p, const Bytes& request) {
        if (cmd_of(request) == protocol::cmd_login)
            p.send(result_for(request, 0, "用户名或密码错误"));
        if (cmd_of(request) == protocol::cmd_echo && *echo_answered)
            p.send(result_for(request, 1, ""));
    });
    ASSERT_TRUE(client.connect());
    clock.advance_s(13);
    EXPECT_FALSE(keep_alive.check(client));
    EXPECT_EQ(count_of(peer, protocol::cmd_login), 1);
    EXPECT_FALSE(client.logined());

    EXPECT_TRUE(keep_alive.check(client));
    EXPECT_EQ(count_of(peer, protocol::cmd_login), 1);

    *echo_answered = true;
    clock.advance_s(13);
    EXPECT_TRUE(keep_alive.check(client));
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_EQ(count_of(peer, protocol::cmd_login), 2);
}

} // namespace
