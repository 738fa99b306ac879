/*
 * Drives TClient against a local FakePeer and checks the packets the peer recorded and the results
 * the client returns. Connected pairs the two, and its event hook runs check_synchronize, so calls
 * handed over by other threads run on the test thread while the client waits. Replies are scripted
 * before connecting with answer or set_responder. pump_until turns the loop until the peer has
 * seen what a test expects.
 */
#include "protocol/client.h"

#include "fake_peer.h"
#include "peer_packets.h"
#include "platform/thread.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "pump.h"

#include <gtest/gtest.h>

using namespace protocol;
using namespace std::chrono_literals;
using test_support::answer;
using test_support::cmd_of;
using test_support::FakePeer;
using test_support::id_of;
using test_support::pump_until;
using test_support::result_for;

namespace {

// A client wired to a fake peer, with the test thread as its event loop.
struct Connected {
    FakePeer peer;
    TClient client;

    Connected()
    {
        client.set_server_ip("127.0.0.1");
        client.set_port(peer.port());
        // Each pass of the client's wait loop runs the queued hand-overs. With a hook that does
        // nothing, the work queued for this thread would not run during connect or a wait.
        client.set_on_waite_event([] { platform::check_synchronize(); });
    }
};

} // namespace

// A single counter numbers every kind of request from 1, in call order. Each packet's id equals
// the number its call returned.
TEST(ClientConnection, SequenceNumbersAreSharedByAllRequests)
{
    Connected c;
    ASSERT_TRUE(c.client.connect());
    EXPECT_EQ(c.client.state(), "已连接");
    TClientMsg msg;
    msg.set_cmd(cmd_add_msg);
    EXPECT_EQ(c.client.echo(), 1);
    EXPECT_EQ(c.client.login(), 2);
    EXPECT_EQ(c.client.add_msg(msg), 3);
    EXPECT_EQ(msg.id(), 3); // the waybill carries the request's number
    EXPECT_EQ(c.client.change_status(5, 101), 4);
    EXPECT_EQ(c.client.data_action("get_station", "1", "", ""), 5);
    // The packets reach the peer only after the loop has run, so the test pumps until all five are
    // recorded.
    ASSERT_TRUE(pump_until([&] { return c.peer.packets().size() == 5; }));
    auto packets = c.peer.packets();
    std::vector<std::uint16_t> cmds;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(id_of(packets[i]), static_cast<std::int64_t>(i + 1));
        cmds.push_back(cmd_of(packets[i]));
    }
    EXPECT_EQ(cmds, (std::vector<std::uint16_t>{cmd_echo, cmd_login, cmd_add_msg, cmd_change_status, cmd_data_action}));
}

TEST(ClientConnection, LoginWaitsForItsResultWhileTheLoopRuns)
{
    Connected c;
    // The login's answer is scripted before connecting, so it is ready whenever the request
    // arrives.
    answer(c.peer, cmd_login, 1, "User_id=7\r\nUser_realname=上海站");
    c.client.set_user("shanghai");
    c.client.set_pass("secret");
    c.client.set_softtype("1");
    ASSERT_TRUE(c.client.connect());
    // The result comes back non-null only once the answer is stored, and it marks the client as
    // logged in.
    const TCMD_Result* r = c.client.login_and_wait(5000);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->v, 1);
    EXPECT_EQ(r->msg, "User_id=7\r\nUser_realname=上海站");
    EXPECT_TRUE(c.client.logined());
    EXPECT_EQ(c.client.state(), "已登陆");
    // The first recorded packet is the login itself. It is decoded to check that the password set
    // above is what goes out.
    auto login = read_request_login(c.peer.packets().at(0));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->client_version, "2017-05-25");
    EXPECT_EQ(login->pass, "secret");
}

TEST(ClientConnection, ConnectFailsWithinItsTimeOut)
{
    TClient client;
    std::uint16_t closed_port;
    {
        FakePeer gone;
        closed_port = gone.port();
    }
    client.set_server_ip("127.0.0.1");
    client.set_port(closed_port);
    client.set_on_waite_event([] { platform::check_synchronize(); });
    // A refused connect returns false and leaves the state text empty.
    EXPECT_FALSE(client.connect());
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.state(), "");

    // An empty address list fails as well.
    client.set_server_ip("");
    EXPECT_FALSE(client.connect());
}

// The first address has no listener, yet connect still succeeds on the second one.
TEST(ClientConnection, SeveralAddressesAreTriedInTurn)
{
    Connected c;
    c.client.set_server_ip("127.0.0.2, 127.0.0.1"); // the peer listens on 127.0.0.1 only
    EXPECT_TRUE(c.client.connect());
}

TEST(ClientConnection, RequestsQueuedWhileOfflineLeaveAfterConnecting)
{
    Connected c;
    // These requests are made before any connection. They keep their numbers and go out in order
    // once the line is up.
    EXPECT_EQ(c.client.echo(), 1);
    EXPECT_EQ(c.client.get_msg(42, 1), 2);
    ASSERT_TRUE(c.client.connect());
    ASSERT_TRUE(pump_until([&] { return c.peer.packets().size() == 2; }));
    EXPECT_EQ(cmd_of(c.peer.packets()[1]), cmd_get_msg);
}

TEST(ClientConnection, ReconnectKeepsTheQueueAndTheLogin)
{
    Connected c;
    answer(c.peer, cmd_login, 1, "User_id=7");
    ASSERT_TRUE(c.client.connect());
    ASSERT_NE(c.client.login_and_wait(5000), nullptr);
    // The peer cuts the line, and the client notices only as the loop runs.
    c.peer.disconnect();
    ASSERT_TRUE(pump_until([&] { return !c.client.connected(); }));

    c.client.echo(); // queued; the old thread's line is gone
    ASSERT_TRUE(c.client.connect());
    // The login survives the reconnect without a new login being answered.
    EXPECT_TRUE(c.client.logined());
    ASSERT_TRUE(pump_until([&] { return c.peer.packets().size() == 2; }));
    EXPECT_EQ(cmd_of(c.peer.packets()[1]), cmd_echo);
    // The reconnect opened a second connection to the peer.
    EXPECT_EQ(c.peer.connections(), 2);
}

// A change the server carried out is reported as done even when the server closes the line
// right after its reply, and the client knows at once that it must connect anew.
TEST(ClientConnection, AReplyJustBeforeTheServerClosesIsNotLost)
{
    Connected c;
    // The responder answers every request with a success and then closes at once, so the reply and
    // the close arrive back to back.
    c.peer.set_responder([](FakePeer& peer, const FakePeer::Bytes& p) {
        peer.send(result_for(p, 1, ""));
        peer.disconnect();
    });
    ASSERT_TRUE(c.client.connect());
    const TCMD_Result* r = c.client.change_status_and_wait(9, 101, 5000);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->v, 1);
    // The 1 s limit checks that the lost line is seen soon after the reply.
    ASSERT_TRUE(pump_until([&] { return !c.client.connected(); }, 1s));
}

TEST(ClientConnection, ATimedOutWaitReturnsNoneAndALateResultIsStillStored)
{
    Connected c;
    ASSERT_TRUE(c.client.connect());
    auto no = c.client.change_status(9, 101);
    // A 20 ms wait ends before any answer and returns null, but the request stays pending under
    // its number.
    EXPECT_EQ(c.client.write_for_result(20, no), nullptr);
    ASSERT_TRUE(pump_until([&] { return c.peer.packets().size() == 1; }));
    // The answer comes only after that wait. A second wait on the same number then finds the
    // result stored.
    c.peer.send(result_for(c.peer.packets()[0], 1, ""));
    const TCMD_Result* r = c.client.write_for_result(5000, no);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->cmd, cmd_change_status);
}

TEST(ClientConnection, DestroyingAConnectedClientClosesItsLine)
{
    FakePeer peer;
    {
        TClient client;
        client.set_server_ip("127.0.0.1");
        client.set_port(peer.port());
        client.set_on_waite_event([] { platform::check_synchronize(); });
        // Leaving this block destroys the still-connected client, and the peer must see its
        // connection end.
        ASSERT_TRUE(client.connect());
    }
    EXPECT_TRUE(peer.wait_for_disconnects(1));
}

TEST(ClientConnection, DataActionTextJoinsTheRepliesAndTheResult)
{
    Connected c;
    c.peer.set_responder([](FakePeer& peer, const FakePeer::Bytes& p) {
        if (cmd_of(p) != cmd_data_action)
            return;
        // Every packet of the answer carries the request's id as its sequence number.
        auto seq = static_cast<std::uint32_t>(id_of(p));
        std::vector<std::uint8_t> answer;
        auto add = [&](std::vector<std::uint8_t> packet) { answer.insert(answer.end(), packet.begin(), packet.end()); };
        // A notify, two data rows and the final result go out in one send, so the client has to
        // split them into packets.
        add(build_packet([&](Buffer b) { return make_reply_notify(b, {seq, notify_data_action, 0}); }));
        add(build_packet([&](Buffer b) { return make_reply_data_action(b, {seq, "x", "甲站\t1\t\r\n", "y", ""}); }));
        add(build_packet([&](Buffer b) { return make_reply_data_action(b, {seq, "x", "乙站\t2\t\r\n", "y", ""}); }));
        add(result_for(p, 1, "end"));
        peer.send(answer);
    });
    ASSERT_TRUE(c.client.connect());
    ASSERT_NE(c.client.data_action_and_wait("get_station", "310100", "", "", 5000), nullptr);
    // The rows' text and the result's message are joined in the order they arrived.
    EXPECT_EQ(c.client.data_action_result(), "甲站\t1\t\r\n乙站\t2\t\r\nend");
}
