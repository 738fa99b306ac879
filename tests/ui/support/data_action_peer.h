#pragma once

#include "fake_peer.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "protocol/requests.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ui_test {

// A peer that answers every data action with the reply text the test set for its action name
// (empty when none) and keeps the requests, for dialogs that list and save records.
class DataActionPeer {
public:
    DataActionPeer()
    {
        peer_.set_responder([this](test_support::FakePeer& p, const test_support::FakePeer::Bytes& request) {
            auto head = protocol::read_head(request);
            auto q = protocol::read_request_data_action(request);
            if (!head || head->cmd != protocol::cmd_data_action || !q)
                return;
            const auto reply = reply_for(q->action);
            p.send(protocol::build_packet([&](protocol::Buffer b) {
                return protocol::make_reply_result(
                    b, {static_cast<std::uint32_t>(head->id), head->cmd, reply.first, 0, reply.second});
            }));
        });
    }

    std::uint16_t port() const { return peer_.port(); }

    // v 0 or below: the server refused, text saying why.
    void reply(const std::string& action, std::string text, std::int32_t v = 1)
    {
        std::lock_guard lock(mutex_);
        replies_[action] = {v, std::move(text)};
    }

    // Every data action received so far, in order.
    std::vector<protocol::DataActionRequest> requests() const
    {
        std::vector<protocol::DataActionRequest> sent;
        for (const auto& packet : peer_.packets()) {
            auto head = protocol::read_head(packet);
            auto q = protocol::read_request_data_action(packet);
            if (head && head->cmd == protocol::cmd_data_action && q)
                sent.push_back(*q);
        }
        return sent;
    }

private:
    std::pair<std::int32_t, std::string> reply_for(const std::string& action) const
    {
        std::lock_guard lock(mutex_);
        auto it = replies_.find(action);
        return it == replies_.end() ? std::pair<std::int32_t, std::string>{1, {}} : it->second;
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::pair<std::int32_t, std::string>> replies_;
    test_support::FakePeer peer_;
};

} // namespace ui_test
