// The line's life against a scripted peer: the keep-alive's echo and reconnect, the held
// session's login ahead of everything on each new connection, and requests withdrawn or
// failed instead of leaving late.
#include "protocol/client.h"

#include "clocks.h"
#include "peer_packets.h"
#include "platform/thread.h"
#include "protocol/commands.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace protocol;
using test_support::cmd_of;
using test_support::count_of;
using test_support::FakePeer;
using test_support::pump_until;
using test_support::result_for;

namespace {

const SessionLogin sh01{"sh01", "sh01pass", "1"};

struct LineTest : ::testing::Test {
    FakePeer peer;
    TClient client;
    test_support::AdvancedClock clock;

    LineTest()
    {
        client.set_server_ip("127.0.0.1");
        client.set_port(peer.port());
        client.set_on_waite_event([] { platform::check_synchronize(); });
    }

    // Connected once the peer holds the connection, so that it can cut it.
    void connect()
    {
        ASSERT_TRUE(client.connect());
        ASSERT_TRUE(peer.wait_for_connections(1));
    }

    // An attempt at a port where nobody listens any more.
    void fail_to_connect()
    {
        std::uint16_t closed_port;
        {
            FakePeer gone;
            closed_port = gone.port();
        }
        client.set_port(closed_port);
        EXPECT_FALSE(client.connect());
    }

    // The keep-alive's timer, played by the test's own loop.
    bool keep_until(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        return pump_until(
            [&] {
                client.keep_line();
                return pred();
            },
            timeout);
    }

    // Logins are accepted with the answer the peer gives; every other request is answered.
    void answer_logins_with(std::int32_t v, bool answer_others = true)
    {
        peer.set_responder([v, answer_others](FakePeer& p, const FakePeer::Bytes& request) {
            if (cmd_of(request) == cmd_login)
                p.send(result_for(request, v, v > 0 ? "User_realname=上海浦东站" : "请先登录"));
            else if (answer_others)
                p.send(result_for(request, 1, ""));
        });
    }

    std::vector<std::uint16_t> cmds() const
    {
        std::vector<std::uint16_t> out;
        for (const auto& p : peer.packets())
            out.push_back(cmd_of(p));
        return out;
    }
};

} // namespace

TEST_F(LineTest, AQuietLineIsLeftAloneAndASilentOneGetsOneEcho)
{
    answer_logins_with(1);
    ASSERT_TRUE(client.connect());
    clock.advance_s(11);
    client.keep_line();
    client.data_action("probe", "", "", ""); // a marker: whatever the keep-alive sent comes before it
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_data_action) == 1; }));
    EXPECT_EQ(count_of(peer, cmd_echo), 0);

    clock.advance_s(2);
    ASSERT_TRUE(keep_until([&] { return count_of(peer, cmd_echo) == 1; }));
    // The answer ends the silence: past the echo's wait the same connection goes on.
    ASSERT_TRUE(pump_until([&] { return client.last_receive_time() > client.last_send_time(); }));
    clock.advance_s(2);
    client.keep_line();
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_TRUE(client.line_up());
}

TEST_F(LineTest, ASilentLineIsGivenUpAndTheNewConnectionLogsInBeforeAnythingQueued)
{
    answer_logins_with(1, false);
    connect();
    client.hold_session(sh01);
    clock.advance_s(13);
    ASSERT_TRUE(keep_until([&] { return count_of(peer, cmd_echo) == 1; }));
    client.change_status(9, 101); // queued while the line is being given up
    clock.advance_s(2);
    ASSERT_TRUE(keep_until([&] { return peer.connections() == 2 && client.line_up(); }));
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_change_status) == 1; }));

    auto sent = cmds();
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{cmd_echo, cmd_login, cmd_change_status}));
    EXPECT_TRUE(client.logined());
}

TEST_F(LineTest, ALineTheServerClosesIsConnectedAgainAtOnce)
{
    answer_logins_with(1);
    connect();
    client.hold_session(sh01);
    clock.advance_s(3); // the line held a while
    peer.disconnect();
    ASSERT_TRUE(keep_until([&] { return peer.connections() == 2 && client.line_up(); }, std::chrono::seconds(1)));
    EXPECT_EQ(count_of(peer, cmd_login), 1);
    EXPECT_EQ(count_of(peer, cmd_echo), 0); // no silence had to pass first
}

TEST_F(LineTest, AServerThatDropsEveryNewcomerIsNotFloodedWithAttempts)
{
    connect();
    peer.disconnect();
    ASSERT_TRUE(keep_until([&] { return client.line_state() == LineState::offline; }));
    keep_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(LineTest, AfterATestLoginTheNewConnectionSendsNoLogin)
{
    connect();
    client.set_logined(true);
    peer.disconnect();
    ASSERT_TRUE(keep_until([&] { return peer.connections() == 2 && client.line_up(); }));
    client.echo();
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_echo) == 1; }));
    EXPECT_EQ(count_of(peer, cmd_login), 0);
}

TEST_F(LineTest, ARequestWhoseWaitEndedUnsentIsWithdrawnAndNeverLeaves)
{
    fail_to_connect();
    WaitResult r = client.change_status_and_wait(9, 101, 50);
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_EQ(r.failure(), WaitFailure::line_down);
    EXPECT_FALSE(r.outcome_unknown());

    client.set_port(peer.port());
    ASSERT_TRUE(client.connect());
    client.echo();
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_echo) == 1; }));
    EXPECT_EQ(count_of(peer, cmd_change_status), 0);
}

TEST_F(LineTest, ASentRequestWithoutAnAnswerHasAnUnknownOutcome)
{
    ASSERT_TRUE(client.connect());
    WaitResult r = client.change_status_and_wait(9, 101, 200);
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_TRUE(r.outcome_unknown());
    EXPECT_EQ(count_of(peer, cmd_change_status), 1);
}

TEST_F(LineTest, ARefusedLoginFailsTheQueuedWritesAtOnceAndIsTriedAgainLater)
{
    answer_logins_with(1);
    connect();
    client.hold_session(sh01);
    answer_logins_with(0);
    peer.disconnect();
    ASSERT_TRUE(keep_until([&] { return client.line_state() == LineState::refused; }));
    EXPECT_EQ(client.login_refusal(), "请先登录");

    WaitResult r = client.change_status_and_wait(9, 101, 5000);
    EXPECT_EQ(r.failure(), WaitFailure::login_refused);
    EXPECT_EQ(count_of(peer, cmd_change_status), 0);

    answer_logins_with(1);
    clock.advance_s(13);
    ASSERT_TRUE(keep_until([&] { return client.line_up(); }));
    EXPECT_EQ(count_of(peer, cmd_login), 2);
    EXPECT_EQ(count_of(peer, cmd_change_status), 0);
}

TEST_F(LineTest, AFailedAttemptWaitsBeforeTheNextOne)
{
    fail_to_connect();
    client.set_port(peer.port());
    client.keep_line();
    EXPECT_EQ(client.line_state(), LineState::offline);
    clock.advance_s(3);
    ASSERT_TRUE(keep_until([&] { return client.line_up(); }));
}
