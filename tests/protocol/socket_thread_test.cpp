#include "protocol/socket_thread.h"

#include "fake_peer.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace protocol;
using namespace std::chrono_literals;
using test_support::FakePeer;
using test_support::pump_until;

namespace {

std::vector<std::uint8_t> notify(std::int32_t value)
{
    return build_packet([&](Buffer b) { return make_reply_notify(b, {0, 99, value}); });
}

std::size_t count_packets(std::span<const std::uint8_t> bytes)
{
    std::size_t n = 0;
    while (auto p = first_packet(bytes)) {
        bytes = bytes.subspan(p->size());
        ++n;
    }
    return n;
}

struct Recorder {
    std::vector<std::size_t> batches;
    std::unique_ptr<TSocketThread> thread = std::make_unique<TSocketThread>();

    explicit Recorder(std::uint16_t port)
    {
        thread->set_server_ip("127.0.0.1");
        thread->set_port(port);
        thread->set_on_cmd([this](TSocketThread& t) {
            batches.push_back(count_packets(t.ms_receive));
            t.ms_receive.clear();
        });
    }
};

} // namespace

TEST(SocketThread, HandsOverBatchesOnlyAfterTheLineWasQuiet)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    ASSERT_TRUE(pump_until([&] { return r.thread->connected(); }));

    for (int i = 0; i < 3; ++i) {
        peer.send(notify(i));
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(pump_until([&] { return r.batches.size() == 1; }));
    std::this_thread::sleep_for(200ms);
    peer.send(notify(3));
    ASSERT_TRUE(pump_until([&] { return r.batches.size() == 2; }));
    EXPECT_EQ(r.batches, (std::vector<std::size_t>{3, 1}));
}

TEST(SocketThread, WritesWhatTheOwnerQueuesInItsIdlePass)
{
    FakePeer peer;
    Recorder r(peer.port());
    auto echo = build_packet([](Buffer b) { return make_cmd_echo(b, 1); });
    bool queued = false;
    r.thread->set_do_send([&](TSocketThread& t) {
        if (!queued)
            t.ms_send.insert(t.ms_send.end(), echo.begin(), echo.end());
        queued = true;
    });
    r.thread->start();
    ASSERT_TRUE(pump_until([&] { return peer.packets().size() == 1; }));
    EXPECT_EQ(peer.packets()[0], echo);
}

TEST(SocketThread, FailedConnectEndsTheRun)
{
    std::uint16_t closed_port;
    {
        FakePeer gone;
        closed_port = gone.port();
    }
    Recorder r(closed_port);
    r.thread->start();
    ASSERT_TRUE(pump_until([&] { return r.thread->finished(); }));
    EXPECT_FALSE(r.thread->connected());
}

TEST(SocketThread, AHandlerThatThrowsEndsTheRunAndClosesTheLine)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->set_on_cmd([](TSocketThread&) { throw std::runtime_error("handler failed"); });
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    peer.send(notify(1));
    ASSERT_TRUE(pump_until([&] { return r.thread->finished(); }));
    EXPECT_TRUE(peer.wait_for_disconnects(1));
    r.thread.reset(); // destroying a finished thread returns at once
}

TEST(SocketThread, StopsWhileIdle)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    r.thread.reset(); // stop request, then a wait that keeps running hand-overs
    EXPECT_TRUE(peer.wait_for_disconnects(1));
}

TEST(SocketThread, APacketWhoseBodyNeverComesClosesTheConnection)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    auto p = notify(1);
    peer.send(std::span(p).first(14)); // header and two of its six body bytes
    ASSERT_TRUE(pump_until([&] { return r.thread->finished(); }, 10s));
    EXPECT_TRUE(peer.wait_for_disconnects(1));
    EXPECT_TRUE(r.batches.empty());
}

namespace {

// A listener whose accept queue is full: further connection attempts stay pending.
class FullListener {
public:
    FullListener()
    {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_fd_, 0);
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        for (int i = 0; i < 4; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(fd);
        }
    }
    ~FullListener()
    {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listen_fd_);
    }
    std::uint16_t port() const { return port_; }

private:
    int listen_fd_;
    std::uint16_t port_;
    std::vector<int> fillers_;
};

} // namespace

TEST(SocketThread, StopsWhileConnecting)
{
    FullListener listener;
    Recorder r(listener.port());
    r.thread->start();
    std::this_thread::sleep_for(50ms); // let the attempt start
    EXPECT_FALSE(r.thread->finished());
    r.thread->terminate();
    // Well before the 5 s connect time-out: the stop request ends the pending attempt.
    EXPECT_TRUE(pump_until([&] { return r.thread->finished(); }, 2s));
    EXPECT_FALSE(r.thread->connected());
}
