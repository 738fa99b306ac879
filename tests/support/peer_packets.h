#pragma once

#include "fake_peer.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

using Bytes = FakePeer::Bytes;

inline std::uint16_t cmd_of(const Bytes& packet)
{
    return protocol::read_head(packet)->cmd;
}

inline std::int64_t id_of(const Bytes& packet)
{
    return protocol::read_head(packet)->id;
}

inline Bytes result_packet(const protocol::CmdResultReply& r)
{
    return protocol::build_packet([&](protocol::Buffer b) { return protocol::make_reply_result(b, r); });
}

// The result packet that answers a request.
inline Bytes result_for(const Bytes& request, std::int32_t v, const std::string& msg, std::int64_t id_msg = 0)
{
    auto head = protocol::read_head(request);
    return result_packet({static_cast<std::uint32_t>(head->id), head->cmd, v, id_msg, msg});
}

// What a scripted peer answers one request with.
struct Result {
    std::int32_t v = 1;
    std::string msg = {};
    std::int64_t id_msg = 0;
};

// A peer that answers each request of one command with the result `reply` gives for it, read
// as the request comes; no answer when it gives none. Other commands go unanswered.
inline void answer_with(FakePeer& peer, std::uint16_t cmd, std::function<std::optional<Result>(const Bytes&)> reply)
{
    peer.set_responder([cmd, reply = std::move(reply)](FakePeer& p, const Bytes& request) {
        if (cmd_of(request) != cmd)
            return;
        if (auto r = reply(request))
            p.send(result_for(request, r->v, r->msg, r->id_msg));
    });
}

// A peer that answers every request of the listed commands with the result listed for it;
// other commands go unanswered.
inline void answer(FakePeer& peer, std::map<std::uint16_t, Result> results)
{
    peer.set_responder([results = std::move(results)](FakePeer& p, const Bytes& request) {
        if (auto it = results.find(cmd_of(request)); it != results.end())
            p.send(result_for(request, it->second.v, it->second.msg, it->second.id_msg));
    });
}

// A peer that answers every request of one command with one result.
inline void answer(FakePeer& peer, std::uint16_t cmd, std::int32_t v, std::string msg, std::int64_t id_msg = 0)
{
    answer(peer, {{cmd, Result{v, std::move(msg), id_msg}}});
}

// The requests of one command the peer has received, in order.
inline std::vector<Bytes> requests_of(const FakePeer& peer, std::uint16_t cmd)
{
    std::vector<Bytes> found;
    for (auto& p : peer.packets())
        if (cmd_of(p) == cmd)
            found.push_back(std::move(p));
    return found;
}

inline int count_of(const FakePeer& peer, std::uint16_t cmd)
{
    return static_cast<int>(requests_of(peer, cmd).size());
}

} // namespace test_support
