#pragma once

// What the tests of clients that crowd the server share: the echo that shows a client is
// still served, a pile of slow searches, a clock that holds the server while a crowd lines up,
// and a server whose searches take a while and whose log names every request.
#include "server_fixture.h"

#include "platform/date_time.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace testserver_test {

inline bool echoes(TestClient& c)
{
    return c.request([](auto b, int seq) { return protocol::make_cmd_echo(b, seq); }).result().cmd ==
           protocol::cmd_echo;
}

inline std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Searches numbered 1 to n, back to back, for goods no waybill carries: each one reads the
// whole store.
inline Bytes fruitless_searches(int n)
{
    protocol::SearchMsgRequest q;
    q.keyword = "没有这种货";
    q.end_id = INT64_MAX;
    q.count = 50;
    Bytes all;
    for (int i = 1; i <= n; ++i) {
        auto p = protocol::build_packet([&](auto b) { return protocol::make_cmd_search_msg(b, i, q); });
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The core's clock stopped at one time. While it is held, whoever reads it waits until it is let
// go (a minute at most), so the server stands still at its next look at the time while the test
// lines up what it will find there.
class HeldClock {
public:
    HeldClock()
    {
        platform::set_clock([gate = gate_, at = platform::now()] {
            std::unique_lock lock(gate->mutex);
            gate->let_go.wait_for(lock, std::chrono::minutes(1), [&] { return !gate->held; });
            return at;
        });
    }
    ~HeldClock()
    {
        release();
        platform::set_clock({});
    }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;

    void hold() { set_held(true); }
    void release() { set_held(false); }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable let_go;
        bool held = false;
    };

    void set_held(bool held)
    {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->held = held;
        }
        gate_->let_go.notify_all();
    }

    // Shared with the clock function, which the server's thread may still call after this is gone.
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// A server that holds at most `max_clients` connections at once.
template <std::size_t max_clients> class CappedServerTest : public ServerFixture {
protected:
    testserver::ServerOptions options() const override
    {
        auto o = ServerFixture::options();
        o.max_clients = max_clients;
        return o;
    }
};

// A server that logs every request, with enough waybills that each search takes a noticeable
// while.
class SlowSearchTest : public VerboseServerFixture {
protected:
    void extend_store(testserver::Store& store) override
    {
        auto m = make_waybill(sh01.station, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "批量");
        for (int i = 0; i < 5'000; ++i)
            store.waybills.add(m);
    }
};

} // namespace testserver_test
