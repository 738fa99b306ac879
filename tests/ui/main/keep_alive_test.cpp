// The keep-alive against a scripted peer: an answered echo lets the tick go on, a silent
// line leads to a new connection that logs in again with the credentials of this run.
#include "fake_peer.h"
#include "local_server.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "ui/main/keep_alive.h"
#include "ui/main/session_login.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Bytes = test_support::FakePeer::Bytes;

// The core's clock, running, that the test can move ahead: the socket thread still sees
// time pass between packets while the keep-alive sees a long silence.
class AdvancedClock {
public:
    AdvancedClock()
    {
        platform::set_clock([base = platform::now(), start = std::chrono::steady_clock::now(), ahead = ahead_ms_] {
            const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return base + static_cast<double>(ran.count() + ahead->load()) / 86'400'000.0;
        });
    }
    ~AdvancedClock() { platform::set_clock({}); }
    void advance_s(int s) { *ahead_ms_ += s * 1000; }

private:
    std::shared_ptr<std::atomic<std::int64_t>> ahead_ms_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

std::uint16_t cmd_of(const Bytes& packet)
{
    return protocol::read_head(packet)->cmd;
}

Bytes result_for(const Bytes& request, std::int32_t v, const std::string& msg)
{
    auto head = protocol::read_head(request);
    return protocol::build_packet([&](protocol::Buffer b) {
        return protocol::make_reply_result(b, {static_cast<std::uint32_t>(head->id), head->cmd, v, 0, msg});
    });
}

int count_of(const test_support::FakePeer& peer, std::uint16_t cmd)
{
    int n = 0;
    for (const auto& p : peer.packets())
        n += cmd_of(p) == cmd;
    return n;
}

struct KeepAliveTest : ::testing::Test {
    test_support::FakePeer peer;
    ui_test::Station station{peer.port()};
    protocol::TClient& client = station.dm().client();
    QWidget window;
    ui::SessionLogin session;
    ui::KeepAlive keep_alive{window, session};
    AdvancedClock clock;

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
