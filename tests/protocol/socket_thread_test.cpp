#include "protocol/socket_thread.h"

#include "fake_peer.h"
#include "full_listener.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>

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
    // The owner's queued request bytes, handed over at the thread's next ask.
    std::vector<std::uint8_t> queued;
    std::unique_ptr<TSocketThread> thread = std::make_unique<TSocketThread>();

    explicit Recorder(std::uint16_t port)
    {
        thread->set_server_ip("127.0.0.1");
        thread->set_port(port);
        thread->set_on_cmd([this](TSocketThread& t) {
            batches.push_back(count_packets(t.ms_receive));
            t.ms_receive.clear();
        });
        thread->set_do_send([this](TSocketThread& t) {
            t.ms_send.insert(t.ms_send.end(), queued.begin(), queued.end());
            queued.clear();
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
    r.queued = echo;
    r.thread->start();
    ASSERT_TRUE(pump_until([&] { return peer.packets().size() == 1; }));
    EXPECT_EQ(peer.packets()[0], echo);
}

// An idle connection leaves the main thread alone until the owner says requests are queued.
TEST(SocketThread, AsksForRequestBytesOnlyWhenTheOwnerQueuedSome)
{
    FakePeer peer;
    Recorder r(peer.port());
    std::atomic<int> asked{0};
    r.thread->set_do_send([&](TSocketThread&) { ++asked; });
    r.thread->start();
    ASSERT_TRUE(pump_until([&] { return asked == 1; })); // the first pass asks once
    // Long enough for two idle passes, each of which could ask again.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * TSocketThread::idle_wait_ms + 100));
    platform::check_synchronize();
    EXPECT_EQ(asked, 1);
    r.thread->request_send();
    EXPECT_TRUE(pump_until([&] { return asked == 2; }));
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
    EXPECT_FALSE(r.thread->connected());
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

// The packets read before a stalled one are still handed over, then the line is given up.
TEST(SocketThread, APacketWhoseBodyNeverComesClosesTheConnectionAfterHandingOverTheOthers)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->set_read_timeout_ms(100);
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    auto bytes = notify(1);
    auto stalled = notify(2);
    bytes.insert(bytes.end(), stalled.begin(), stalled.begin() + 14); // header and two of six body bytes
    peer.send(bytes);
    ASSERT_TRUE(pump_until([&] { return r.thread->finished(); }));
    EXPECT_TRUE(peer.wait_for_disconnects(1));
    EXPECT_EQ(r.batches, (std::vector<std::size_t>{1}));
    EXPECT_FALSE(r.thread->connected());
}

TEST(SocketThread, WhenTheServerClosesThePacketsItSentAreHandedOverAndTheLineCountsAsDown)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    ASSERT_TRUE(pump_until([&] { return r.thread->connected(); }));
    auto bytes = notify(1);
    auto second = notify(2);
    bytes.insert(bytes.end(), second.begin(), second.end());
    peer.send(bytes);
    peer.disconnect(); // well within the quiet gap
    ASSERT_TRUE(pump_until([&] { return r.thread->finished(); }));
    EXPECT_EQ(r.batches, (std::vector<std::size_t>{2}));
    EXPECT_FALSE(r.thread->connected());
}

TEST(SocketThread, AServerThatClosesInsideAHeaderLeavesTheLineDown)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    auto bytes = notify(1);
    auto cut = notify(2);
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 5);
    peer.send(bytes);
    peer.disconnect();
    ASSERT_TRUE(pump_until([&] { return r.thread->finished(); }));
    EXPECT_EQ(r.batches, (std::vector<std::size_t>{1}));
    EXPECT_FALSE(r.thread->connected());
}

TEST(SocketThread, AZeroLengthBodyIsAWholePacketAndElevenBytesAreNone)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    std::vector<std::uint8_t> empty_body(head_size, 0); // a header whose length is 0
    empty_body[8] = 7;                                  // any command
    peer.send(empty_body);
    ASSERT_TRUE(pump_until([&] { return r.batches.size() == 1; }));
    EXPECT_EQ(r.batches[0], 1u);

    auto p = notify(1);
    peer.send(std::span(p).first(head_size - 1));
    std::this_thread::sleep_for(100ms); // two quiet gaps: eleven bytes are no packet
    platform::check_synchronize();
    EXPECT_EQ(r.batches.size(), 1u);
    peer.send(std::span(p).subspan(head_size - 1));
    ASSERT_TRUE(pump_until([&] { return r.batches.size() == 2; }));
    EXPECT_EQ(r.batches[1], 1u);
}

// A peer that never pauses for the quiet gap still gets its packets handed over in batches
// of bounded size.
TEST(SocketThread, AFloodIsHandedOverInBatchesOfBoundedSize)
{
    FakePeer peer;
    Recorder r(peer.port());
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    constexpr std::uint16_t body = 60000;
    constexpr int count = 40;
    std::vector<std::uint8_t> packet(head_size + body, 0xAB);
    std::memset(packet.data(), 0, head_size);
    packet[10] = body & 0xFF;
    packet[11] = body >> 8;
    std::vector<std::uint8_t> flood;
    for (int i = 0; i < count; ++i)
        flood.insert(flood.end(), packet.begin(), packet.end());
    std::thread sender([&] { peer.send(flood); }); // blocks until the client has read it
    auto handed_over = [&] { return std::accumulate(r.batches.begin(), r.batches.end(), std::size_t{0}); };
    bool all = pump_until([&] { return handed_over() == count; }, 20s);
    sender.join();
    ASSERT_TRUE(all);
    const std::size_t cap = TSocketThread::max_batch_bytes / packet.size() + 1;
    for (auto n : r.batches)
        EXPECT_LE(n, cap);
}

// A peer that keeps sending small packets, faster than the thread reads them, never leaves a
// quiet gap and would take a minute to fill a batch of 1 MiB: its packets are still handed over
// while it sends, and what the owner queues still goes out.
TEST(SocketThread, ASteadyStreamHoldsNeitherBatchesNorRequestsBack)
{
    FakePeer peer;
    Recorder r(peer.port());
    auto echo = build_packet([](Buffer b) { return make_cmd_echo(b, 1); });
    r.thread->start();
    ASSERT_TRUE(peer.wait_for_connections(1));
    std::atomic<bool> streaming{true};
    std::thread stream([&] {
        std::vector<std::uint8_t> packets;
        for (int i = 0; i < 5; ++i) {
            auto p = notify(i);
            packets.insert(packets.end(), p.begin(), p.end());
        }
        while (streaming) { // about five packets a millisecond, well below the buffers' sizes
            peer.send(packets);
            std::this_thread::sleep_for(1ms);
        }
    });
    const bool handed_over = pump_until([&] { return r.batches.size() >= 2; }, 10s);
    r.queued = echo;
    r.thread->request_send();
    const bool sent = pump_until([&] { return !peer.packets().empty(); }, 10s);
    streaming = false;
    stream.join();
    EXPECT_TRUE(handed_over);
    ASSERT_TRUE(sent);
    EXPECT_EQ(peer.packets()[0], echo);
}

TEST(SocketThread, StopsWhileConnecting)
{
    test_support::FullListener listener;
    Recorder r(listener.port());
    r.thread->start();
    std::this_thread::sleep_for(50ms); // let the attempt start
    EXPECT_FALSE(r.thread->finished());
    r.thread->terminate();
    // Well before the 5 s connect time-out: the stop request ends the pending attempt.
    EXPECT_TRUE(pump_until([&] { return r.thread->finished(); }, 2s));
    EXPECT_FALSE(r.thread->connected());
}
