#pragma once

#include "fake_peer.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

inline std::uint16_t cmd_of(const std::vector<std::uint8_t>& packet)
{
    return protocol::read_head(packet)->cmd;
}

inline std::int64_t id_of(const std::vector<std::uint8_t>& packet)
{
    return protocol::read_head(packet)->id;
}

// The result packet that answers a request.
inline std::vector<std::uint8_t> result_for(const std::vector<std::uint8_t>& request, std::int32_t v,
                                            const std::string& msg, std::int64_t id_msg = 0)
{
    auto head = protocol::read_head(request);
    return protocol::build_packet([&](protocol::Buffer b) {
        return protocol::make_reply_result(b, {static_cast<std::uint32_t>(head->id), head->cmd, v, id_msg, msg});
    });
}

// A peer that answers every request of one command with one result.
inline void answer(FakePeer& peer, std::uint16_t cmd, std::int32_t v, std::string msg, std::int64_t id_msg = 0)
{
    peer.set_responder([=](FakePeer& p, const FakePeer::Bytes& request) {
        if (cmd_of(request) == cmd)
            p.send(result_for(request, v, msg, id_msg));
    });
}

// How many requests of one command the peer has received.
inline int count_of(const FakePeer& peer, std::uint16_t cmd)
{
    int n = 0;
    for (const auto& p : peer.packets())
        n += cmd_of(p) == cmd;
    return n;
}

} // namespace test_support
