// What the status bar says about the line: a server that accepts and never answers, a line
// that closed, a login refused.
#include "clocks.h"
#include "peer_packets.h"
#include "protocol/commands.h"
#include "station.h"
#include "ui/main/keep_alive.h"
#include "widgets.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct KeepAliveTest : ::testing::Test {
    std::unique_ptr<test_support::FakePeer> peer = std::make_unique<test_support::FakePeer>();
    ui_test::Station station{peer->port()};
    test_support::AdvancedClock clock;
    QLabel status;
    ui::KeepAlive keep_alive{station.dm().client(), status};

    protocol::TClient& client() { return station.dm().client(); }

    void log_in()
    {
        test_support::answer(*peer, {{protocol::cmd_login, {1, "User_realname=上海浦东站"}}, {protocol::cmd_echo, {}}});
        station.login("sh01", "sh01pass");
        keep_alive.start();
        ASSERT_EQ(status.text(), "");
    }

    // The keep-alive's steps until the status reads text.
    bool shows(const QString& text)
    {
        return ui_test::wait_until([&] {
            keep_alive.check();
            return status.text() == text;
        });
    }
};

TEST_F(KeepAliveTest, AServerThatStopsAnsweringIsToldApartFromALineThatClosed)
{
    log_in();
    peer->set_responder([](test_support::FakePeer&, const test_support::Bytes&) {});
    clock.advance_s(13);
    keep_alive.check(); // the echo
    clock.advance_s(2);
    keep_alive.check(); // no answer: the line is given up
    EXPECT_EQ(status.text(), "服务器没有响应，正在重新连接……");
    // The server takes the new connection and leaves its login unanswered.
    ASSERT_TRUE(ui_test::wait_until([&] {
        keep_alive.check();
        return client().line_state() == protocol::LineState::logging_in;
    }));
    EXPECT_EQ(status.text(), "服务器没有响应，正在重新连接……");

    clock.advance_s(3);
    peer.reset(); // the server is gone: the line closes and no new one is taken
    EXPECT_TRUE(shows("网络连接中断，正在重新连接……"));
}

TEST_F(KeepAliveTest, ARefusedLoginIsToldWithTheServersWords)
{
    log_in();
    test_support::answer(*peer, protocol::cmd_login, 0, "密码错误");
    clock.advance_s(3);
    peer->disconnect();
    EXPECT_TRUE(shows("重新登录被拒绝：密码错误"));
}

// A server that closes the line at the login instead of answering it is told like a refusal.
TEST_F(KeepAliveTest, ALineClosedAtTheLoginIsToldAsARefusal)
{
    log_in();
    peer->set_responder([](test_support::FakePeer& p, const test_support::Bytes& request) {
        if (test_support::cmd_of(request) == protocol::cmd_login)
            p.disconnect();
    });
    clock.advance_s(3);
    peer->disconnect();
    ASSERT_TRUE(ui_test::wait_until([&] {
        keep_alive.check();
        return test_support::count_of(*peer, protocol::cmd_login) == 2 &&
               client().line_state() == protocol::LineState::offline;
    }));
    clock.advance_s(3); // the pause after a line closed at once
    EXPECT_TRUE(shows("重新登录被拒绝：服务器断开了连接"));
}

} // namespace
