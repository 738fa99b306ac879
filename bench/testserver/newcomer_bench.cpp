// How long a newcomer waits for its login's answer while a crowd of connections has piled up
// searches it never reads, with the server at an ordinary priority and at the lowest one (run
// it with busy loops on every core to see the server get only a small share of the CPU), on
// the seed alone as the local server runs it and on a store the size of a busy day.
#include "busy_store.h"
#include "load_driver.h"
#include "seeded_server.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace testserver_bench {
namespace {

// The server in a thread of its own whose nice value is `nice`.
class NicedServer {
public:
    NicedServer(std::unique_ptr<testserver::Store> store, int nice)
        : store_(std::move(store))
        , server_(*store_, test_support::place_names(), {"127.0.0.1", 0}, log_)
        , thread_([this, nice] {
            // On Linux the nice value belongs to the calling thread alone.
            setpriority(PRIO_PROCESS, 0, nice);
            server_.run();
        })
    {
    }
    ~NicedServer()
    {
        server_.stop();
        thread_.join();
    }
    NicedServer(const NicedServer&) = delete;
    NicedServer& operator=(const NicedServer&) = delete;

    std::uint16_t port() const { return server_.port(); }

private:
    std::unique_ptr<testserver::Store> store_;
    std::ostringstream log_;
    testserver::Server server_;
    std::thread thread_;
};

// Connections that each send a login and `searches` searches through the whole store at once.
std::vector<Peer> crowd(std::uint16_t port, std::size_t connections, std::size_t searches)
{
    auto pile = login_request("sh01", "sh01pass");
    auto search = search_request(0, "没有这种货");
    for (std::size_t i = 0; i < searches; ++i)
        pile.insert(pile.end(), search.begin(), search.end());
    std::vector<Peer> peers;
    for (std::size_t i = 0; i < connections; ++i) {
        peers.emplace_back(port);
        peers.back().send_all(pile);
    }
    return peers;
}

// Arguments: the server's nice value; 0 for the seed, 1 for a busy day. One newcomer per
// iteration, a tenth of a second apart: the first one comes right behind the crowd, the others
// while the crowd's piles are answered.
void BM_NewcomerLoginUnderCrowd(benchmark::State& state)
{
    auto store = state.range(1) ? busy_store(busy_day) : test_support::seeded_store();
    NicedServer server(std::move(store), static_cast<int>(state.range(0)));
    auto login = login_request("nj01", "nj01pass");
    auto peers = crowd(server.port(), 200, 40);
    std::vector<double> waits;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Peer me(server.port());
        me.send_all(login);
        me.await_answer();
        std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(waited.count());
        waits.push_back(waited.count());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    state.counters["first_ms"] = waits.front() * 1000;
    state.counters["later_longest_ms"] = *std::max_element(waits.begin() + 1, waits.end()) * 1000;
    state.counters["over_1s"] =
        static_cast<double>(std::count_if(waits.begin(), waits.end(), [](double w) { return w > 1; }));
}
BENCHMARK(BM_NewcomerLoginUnderCrowd)
    ->ArgsProduct({{0, 19}, {0, 1}})
    ->ArgNames({"nice", "busy"})
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace testserver_bench
