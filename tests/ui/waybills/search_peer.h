#pragma once

// A scripted server for the search frames: it holds a range of waybill numbers and answers
// each search as the real server does, or holds its answers back like a slow line.
#include "lists_fixtures.h"
#include "peer_packets.h"
#include "protocol/requests.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lists_test {

// A server that holds the waybills numbered first_id to last_id and answers each search with
// the page below its end id, newest first, as notify, waybills and result. Held answers wait
// until the test releases them.
class SearchPeer {
public:
    explicit SearchPeer(std::int64_t first_id, std::int64_t last_id)
        : first_(first_id)
        , last_(last_id)
    {
        peer_.set_responder([this](test_support::FakePeer& p, const Bytes& request) {
            if (test_support::cmd_of(request) != protocol::cmd_search_msg)
                return;
            std::lock_guard lock(mutex_);
            ++searches_;
            if (holding_)
                held_.push_back(request);
            else
                p.send(answer(request));
        });
    }

    std::uint16_t port() const { return peer_.port(); }
    void hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    // Answers what was held, with the waybills held now, and answers at once from then on.
    void release()
    {
        std::lock_guard lock(mutex_);
        for (const auto& request : held_)
            peer_.send(answer(request));
        held_.clear();
        holding_ = false;
    }
    // Closes the client's connection, as a server that goes away; it listens on.
    void cut() { peer_.disconnect(); }
    // One more waybill, newer than all.
    void publish()
    {
        std::lock_guard lock(mutex_);
        ++last_;
    }
    int searches() const
    {
        std::lock_guard lock(mutex_);
        return searches_;
    }

private:
    Bytes answer(const Bytes& request) const
    {
        auto q = protocol::read_request_search_msg(request);
        if (!q)
            return {};
        const auto seq = static_cast<std::uint32_t>(test_support::id_of(request));
        Bytes all = protocol::build_packet([&](protocol::Buffer b) {
            return protocol::make_reply_notify(b, {seq, protocol::notify_search_msg, 0});
        });
        std::int32_t sent = 0;
        for (std::int64_t id = std::min(last_, q->end_id); id >= first_ && sent < q->count; --id, ++sent) {
            protocol::TClientMsg m = lists_test::waybill(id);
            lists_test::append(all, protocol::build_packet([&](protocol::Buffer b) { return m.save(b); }));
        }
        lists_test::append(
            all, test_support::result_packet({seq, protocol::cmd_search_msg, sent, last_ - first_ + 1, "12"}));
        return all;
    }

    mutable std::mutex mutex_;
    std::int64_t first_, last_;
    bool holding_ = false;
    std::vector<Bytes> held_;
    int searches_ = 0;
    // Last, so that its thread has stopped answering before the state it answers from goes.
    test_support::FakePeer peer_;
};

} // namespace lists_test
