#pragma once

#include "fake_peer.h"
#include "platform/thread.h"
#include "protocol/client.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <chrono>

// A client wired to a fake peer, so that the requests it queues can be read as the server
// receives them. The test thread is the client's event loop.
struct SentRequests : testing::Test {
    test_support::FakePeer peer;
    protocol::TClient client;

    SentRequests()
    {
        client.set_server_ip("127.0.0.1");
        client.set_port(peer.port());
        client.set_on_waite_event([] { platform::check_synchronize(); });
    }

    // The first request the peer receives after the call.
    test_support::FakePeer::Bytes next_request()
    {
        auto before = peer.packets().size();
        EXPECT_TRUE(test_support::pump_until([&] { return peer.packets().size() > before; }));
        auto packets = peer.packets();
        return packets.size() > before ? packets[before] : test_support::FakePeer::Bytes{};
    }
};
