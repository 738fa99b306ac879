#pragma once

#include "fake_peer.h"
#include "peer_packets.h"
#include "protocol/commands.h"
#include "protocol/requests.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ui_test {

// A peer that answers every data action with the reply text the test set for its action name
// and keeps the requests, for dialogs that list and save records. An action without a reply
// is answered with an empty text, or not at all when the peer was made `silent`, so that the
// client's wait runs out.
class DataActionPeer {
public:
    enum class Unscripted { empty, silent };

    explicit DataActionPeer(Unscripted unscripted = Unscripted::empty)
    {
        test_support::answer_with(
            peer_, protocol::cmd_data_action,
            [this, unscripted](const test_support::Bytes& request) -> std::optional<test_support::Result> {
                auto q = protocol::read_request_data_action(request);
                if (!q)
                    return std::nullopt;
                std::lock_guard lock(mutex_);
                if (auto it = replies_.find(q->action); it != replies_.end())
                    return it->second;
                if (unscripted == Unscripted::silent)
                    return std::nullopt;
                return test_support::Result{};
            });
    }

    std::uint16_t port() const { return peer_.port(); }
    // Closes the client's connection.
    void disconnect() { peer_.disconnect(); }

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
        for (const auto& packet : test_support::requests_of(peer_, protocol::cmd_data_action))
            if (auto q = protocol::read_request_data_action(packet))
                sent.push_back(*q);
        return sent;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, test_support::Result> replies_;
    test_support::FakePeer peer_;
};

} // namespace ui_test
