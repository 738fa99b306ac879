#include "platform/tcp_connection.h"

#include "fake_peer.h"
#include "full_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using platform::TcpConnection;

// With "a,b", an address that never answers takes only its share of the time, so the next
// one is still tried.
TEST(TcpConnection, EachAddressGetsItsShareOfTheConnectTime)
{
    test_support::FullListener never_answers("127.0.0.1");
    test_support::SilentListener answers("127.0.0.2", never_answers.port());
    ASSERT_TRUE(answers.bound());
    TcpConnection tcp;
    EXPECT_TRUE(tcp.connect("127.0.0.1,127.0.0.2", never_answers.port(), 1000));
}

// A peer that never pauses fills the buffer only up to its bound; the rest waits in the
// system's socket buffer.
TEST(TcpConnection, TheInputBufferStaysBounded)
{
    test_support::FakePeer peer;
    TcpConnection tcp;
    ASSERT_TRUE(tcp.connect("127.0.0.1", peer.port(), 1000));
    ASSERT_TRUE(peer.wait_for_connections(1));
    std::vector<std::uint8_t> flood(3 * TcpConnection::max_buffered, 0x55);
    std::thread sender([&] { peer.send(flood); });

    std::size_t taken = 0;
    while (taken < flood.size()) {
        ASSERT_TRUE(tcp.connected());
        ASSERT_LE(tcp.input_buffer_size(), TcpConnection::max_buffered + 16384); // one read past the bound
        std::vector<std::uint8_t> chunk(std::min<std::size_t>(4096, flood.size() - taken));
        tcp.read_bytes(chunk, 5000);
        taken += chunk.size();
    }
    sender.join();
    EXPECT_EQ(tcp.input_buffer_size(), 0u);
}
