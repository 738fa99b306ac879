#pragma once

#include "fake_peer.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

#include <cstdint>
#include <string>

namespace ui_test {

using Bytes = test_support::FakePeer::Bytes;

inline std::uint16_t cmd_of(const Bytes& packet)
{
    return protocol::read_head(packet)->cmd;
}

// The result packet that answers a request.
inline Bytes result_for(const Bytes& request, std::int32_t v, const std::string& msg)
{
    auto head = protocol::read_head(request);
    return protocol::build_packet([&](protocol::Buffer b) {
        return protocol::make_reply_result(b, {static_cast<std::uint32_t>(head->id), head->cmd, v, 0, msg});
    });
}

// How many requests of one command the peer has received.
inline int count_of(const test_support::FakePeer& peer, std::uint16_t cmd)
{
    int n = 0;
    for (const auto& p : peer.packets())
        n += cmd_of(p) == cmd;
    return n;
}

} // namespace ui_test
