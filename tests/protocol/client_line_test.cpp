// The line's life against a scripted peer: the keep-alive's echo and reconnect, the held
// session's login ahead of everything on each new connection, and requests withdrawn or
// failed instead of leaving late.
#include "protocol/client.h"

#include "clocks.h"
#include "peer_packets.h"
#include "platform/event_hook.h"
#include "platform/thread.h"
#include "protocol/commands.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <cstdint>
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

    // Holds the clock `ms` after `from`, however much real time has passed since: a "not yet"
    // checked there cannot be overtaken by a busy machine. The clock runs on after let_go.
    void hold_at(platform::TDateTime from, std::int64_t ms)
    {
        clock.hold();
        clock.advance_ms(ms - platform::milliseconds_between(from, platform::now()));
    }

    // A refused login is tried again only once wait_s have passed, the line kept meanwhile by
    // the answers to the silence's echoes. The "not yet" is checked a second short of the wait
    // counted from the login itself, on the held clock, however long its answer took to come.
    void refused_then_tried_after(int wait_s)
    {
        ASSERT_TRUE(keep_until([&] { return client.line_state() == LineState::refused; }));
        hold_at(client.login_time(), std::int64_t{wait_s - 1} * 1000);
        client.keep_line();
        EXPECT_EQ(client.line_state(), LineState::refused); // not yet
        clock.let_go();
        ASSERT_TRUE(keep_until(
            [&] { return platform::milliseconds_between(platform::now(), client.last_receive_time()) < 12000; }));
        clock.advance_s(2);
        client.keep_line();
        EXPECT_EQ(client.line_state(), LineState::logging_in);
    }

    // A server that closes the line at every login instead of answering it; the line held a
    // while before, so the first close at a login comes at once.
    void close_at_every_login()
    {
        answer_logins_with(1);
        connect();
        client.hold_session(sh01);
        peer.set_responder([](FakePeer& p, const FakePeer::Bytes& request) {
            if (cmd_of(request) == cmd_login)
                p.disconnect();
        });
        clock.advance_s(3);
        peer.disconnect();
        ASSERT_TRUE(
            keep_until([&] { return count_of(peer, cmd_login) == 1 && client.line_state() == LineState::offline; }));
    }

    // The next connection, made once the pause after a failed attempt has passed.
    void reconnect_during_the_wait()
    {
        const int connections = peer.connections();
        clock.advance_s(3);
        ASSERT_TRUE(keep_until(
            [&] { return peer.connections() == connections + 1 && client.line_state() == LineState::refused; }));
    }

    // 13 s after the last login the next one goes out and is closed in its turn; the line had
    // held, so it is connected again at once, and waits.
    void closed_at_the_next_login(int logins)
    {
        const int connections = peer.connections();
        clock.advance_s(10);
        ASSERT_TRUE(keep_until([&] {
            return count_of(peer, cmd_login) == logins && peer.connections() > connections &&
                   client.line_state() == LineState::refused;
        }));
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
    hold_at(client.last_receive_time(), 11000);
    client.keep_line();
    client.data_action("probe", "", "", ""); // a marker: whatever the keep-alive sent comes before it
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_data_action) == 1; }));
    EXPECT_EQ(count_of(peer, cmd_echo), 0);
    clock.let_go();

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

// The program learns when a wait begins and ends (to show that it is busy): every pass of the
// loop that the connect and a request's wait run falls between the two.
TEST_F(LineTest, EveryPassOfAWaitIsTold)
{
    int depth = 0;
    int waits = 0;
    int passes = 0;
    int passes_outside = 0;
    auto begin = [&] {
        ++depth;
        ++waits;
    };
    const platform::WaitHooks outer = platform::set_wait_hooks({begin, [&] { --depth; }});
    client.set_on_waite_event([&] {
        ++passes;
        passes_outside += depth == 0;
        platform::check_synchronize();
    });
    answer_logins_with(1);
    EXPECT_TRUE(client.connect());
    EXPECT_TRUE(client.change_status_and_wait(9, 101, 5000).get());
    platform::set_wait_hooks(outer);
    client.set_on_waite_event([] { platform::check_synchronize(); });

    EXPECT_EQ(waits, 2);
    EXPECT_GT(passes, 0);
    EXPECT_EQ(passes_outside, 0);
    EXPECT_EQ(depth, 0);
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

// The silence is counted in whole seconds: 12.999 s are 12 of them, and only more than 12
// call for an echo.
TEST_F(LineTest, TheEchoGoesOnceMoreThanTwelveWholeSecondsOfSilenceHavePassed)
{
    connect();
    // Stopped, so that the silence is exactly what the test sets.
    test_support::FixedClock fixed(client.last_receive_time());
    const platform::TDateTime quiet_since = client.last_receive_time();
    auto at = [&](std::int64_t ms) { fixed.set(quiet_since + static_cast<double>(ms) / test_support::ms_per_day); };
    EXPECT_EQ(client.line_due_ms(), 13000);

    at(12999);
    EXPECT_EQ(client.line_due_ms(), 1);
    client.keep_line();
    client.data_action("probe", "", "", ""); // a marker: whatever the keep-alive sent comes before it
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_data_action) == 1; }));
    EXPECT_EQ(count_of(peer, cmd_echo), 0);

    at(13000);
    EXPECT_EQ(client.line_due_ms(), 0);
    client.keep_line();
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_echo) == 1; }));
    // Then the echo's own wait is what the keep-alive waits for.
    EXPECT_EQ(client.line_due_ms(), TClient::echo_wait_ms + 1);
}

// A server that counts failed logins is not pressed: each refusal in a row doubles the wait
// before the next try, up to five minutes, also when it closes the line after a refusal.
TEST_F(LineTest, RefusedLoginsAreTriedAgainLaterAndLater)
{
    answer_logins_with(1); // echoes are answered, so that long silences keep the line
    connect();
    client.hold_session(sh01);
    answer_logins_with(0);
    clock.advance_s(3); // the line held: it is connected again at once
    peer.disconnect();
    for (int wait_s : {12, 24, 48, 96, 192, 300, 300}) {
        SCOPED_TRACE(wait_s);
        refused_then_tried_after(wait_s);
    }
    ASSERT_TRUE(keep_until([&] { return client.line_state() == LineState::refused; }));
    EXPECT_EQ(count_of(peer, cmd_login), 8); // the first refusal and seven tries

    // A new connection does not try before its time either.
    const int connections = peer.connections();
    peer.disconnect();
    ASSERT_TRUE(
        keep_until([&] { return peer.connections() == connections + 1 && client.line_state() == LineState::refused; }));
    EXPECT_EQ(count_of(peer, cmd_login), 8);

    answer_logins_with(1);
    clock.advance_s(301);
    ASSERT_TRUE(keep_until([&] { return client.line_up(); }));
    EXPECT_EQ(count_of(peer, cmd_login), 9);
}

// An accepted login, and a new login of the user's, start the waits from the beginning.
TEST_F(LineTest, TheWaitBeforeTheNextLoginStartsAnewAfterASuccessOrTheUsersNewLogin)
{
    answer_logins_with(1);
    connect();
    client.hold_session(sh01);
    // The second round's waits show the first round's success undid the refusals before it.
    for (bool new_login : {false, true}) {
        SCOPED_TRACE(new_login ? "the user's new login" : "a success");
        answer_logins_with(0);
        clock.advance_s(3);
        peer.disconnect();
        refused_then_tried_after(12);
        refused_then_tried_after(24);
        if (new_login) {
            ASSERT_TRUE(keep_until([&] { return client.line_state() == LineState::refused; }));
            client.hold_session(sh01);
            refused_then_tried_after(12);
        }
        answer_logins_with(1); // the try just made has not left yet: it is accepted
        ASSERT_TRUE(keep_until([&] { return client.line_up(); }));
    }
}

// An echo and a login built for a line that is then given up, before its socket thread took
// them, are dropped with it: the next connection starts with its own login.
TEST_F(LineTest, WhatWasBuiltForAGivenUpLineNeverGoesOutOnTheNextOne)
{
    answer_logins_with(1, false);
    connect();
    client.hold_session(sh01);
    peer.set_responder([](FakePeer&, const FakePeer::Bytes&) {}); // the next login goes unanswered
    clock.advance_s(3);
    peer.disconnect();
    ASSERT_TRUE(keep_until([&] { return count_of(peer, cmd_login) == 1; }));

    // Silent for 13 s: the login is tried again and an echo asked for, but the socket thread is
    // not given them before the line is given up.
    clock.advance_s(13);
    client.keep_line();
    clock.advance_s(2);
    client.keep_line();
    answer_logins_with(1, false);
    ASSERT_TRUE(keep_until([&] { return peer.connections() == 3 && client.line_up(); }));
    client.change_status(9, 101);
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_change_status) == 1; }));

    EXPECT_EQ(cmds(), (std::vector<std::uint16_t>{cmd_login, cmd_login, cmd_change_status}));
}

// The server that accepts and never answers is told apart from a line that closed, also in
// the reason a withdrawn request gives.
TEST_F(LineTest, AServerThatLeavesTheLoginUnansweredIsSilentUntilItAnswers)
{
    answer_logins_with(1);
    connect();
    client.hold_session(sh01);
    peer.set_responder([](FakePeer&, const FakePeer::Bytes&) {});
    clock.advance_s(3);
    peer.disconnect();
    ASSERT_TRUE(keep_until([&] { return client.line_state() == LineState::logging_in; }));
    EXPECT_FALSE(client.server_silent()); // the line closed: the server did something

    clock.advance_s(2);
    client.keep_line();
    EXPECT_TRUE(client.server_silent());
    WaitResult r = client.change_status_and_wait(9, 101, 20);
    EXPECT_EQ(r.failure(), WaitFailure::no_response);
    EXPECT_EQ(wait_failure_text(r.failure()), "服务器没有响应，未能发送");

    answer_logins_with(1);
    clock.advance_s(11); // the unanswered login is tried again
    ASSERT_TRUE(keep_until([&] { return client.line_up(); }));
    EXPECT_FALSE(client.server_silent());
}

// As behind a flood of packets: the line is up, but the request never reached the socket
// thread before its wait ended.
TEST_F(LineTest, ARequestThatCouldNotLeaveAnUpLineInTimeSaysTheLineWasBusy)
{
    connect();
    client.set_on_waite_event([] {}); // the socket thread's hand-overs do not run
    WaitResult r = client.change_status_and_wait(9, 101, 20);
    EXPECT_EQ(r.failure(), WaitFailure::line_busy);
    EXPECT_FALSE(r.outcome_unknown());
    EXPECT_EQ(wait_failure_text(r.failure()), "线路繁忙，未能及时发送");

    client.set_on_waite_event([] { platform::check_synchronize(); });
    client.echo();
    ASSERT_TRUE(pump_until([&] { return count_of(peer, cmd_echo) == 1; }));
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

// Each line closed while its login awaited the answer counts as a refusal: the next login waits
// 12 s, then twice as long, instead of going out on every new connection.
TEST_F(LineTest, ALineClosedBeforeItsLoginIsAnsweredCountsAsARefusal)
{
    close_at_every_login();
    reconnect_during_the_wait();
    EXPECT_EQ(client.login_refusal(), "服务器断开了连接");
    EXPECT_EQ(count_of(peer, cmd_login), 1);

    closed_at_the_next_login(2);
    hold_at(client.login_time(), 23000); // the wait is 24 s now: not yet
    client.keep_line();
    EXPECT_EQ(client.line_state(), LineState::refused);
    clock.let_go();
    clock.advance_s(2);
    ASSERT_TRUE(keep_until([&] { return count_of(peer, cmd_login) == 3; }));
}

// A connection made while a refused login waits says nothing, however long it stays quiet:
// its first packet is its login.
TEST_F(LineTest, AConnectionMadeWhileARefusedLoginWaitsSendsNothingBeforeItsLogin)
{
    close_at_every_login();
    reconnect_during_the_wait();
    closed_at_the_next_login(2); // the wait is 24 s now

    clock.advance_s(14); // a silence that would call for an echo on a line that had logged in
    client.keep_line();
    EXPECT_GT(client.line_due_ms(), 0);
    clock.advance_s(11);
    ASSERT_TRUE(keep_until([&] { return count_of(peer, cmd_login) == 3; }));
    EXPECT_EQ(cmds(), (std::vector<std::uint16_t>{cmd_login, cmd_login, cmd_login}));
}
