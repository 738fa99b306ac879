// The test server under load: how many requests 100 waiting clients get answered, and how long a
// well-behaved client waits while others misbehave. Each figure is read against a reference of
// the same run (echoes for the throughput, the quiet server for the latency).
#include "busy_store.h"
#include "load_driver.h"
#include "seeded_server.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace testserver_bench {
namespace {

test_support::SeededServer& shared_server()
{
    static test_support::SeededServer server({"127.0.0.1", 0}, busy_store(busy_day));
    return server;
}

std::vector<Peer> logged_in_peers(std::uint16_t port, std::size_t n)
{
    std::vector<Peer> peers;
    for (std::size_t i = 0; i < n; ++i)
        peers.emplace_back(port);
    closed_loop(peers, login_request("sh01", "sh01pass"), 1);
    return peers;
}

void BM_HundredClients(benchmark::State& state, Bytes request)
{
    constexpr std::size_t rounds = 10;
    auto peers = logged_in_peers(shared_server().port(), 100);
    for (auto _ : state)
        closed_loop(peers, request, rounds);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * peers.size() * rounds));
}
BENCHMARK_CAPTURE(BM_HundredClients, echo, echo_request())->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HundredClients, city_load_50, city_load_request(310100))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_OneClient(benchmark::State& state, Bytes request)
{
    auto peers = logged_in_peers(shared_server().port(), 1);
    for (auto _ : state)
        closed_loop(peers, request, 1);
}
BENCHMARK_CAPTURE(BM_OneClient, echo, echo_request())->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneClient, search_in_a_city, search_request(500200, "没有这种货"))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// 1000 connections opened first that trickle a login a byte a second, and one client that writes
// 1000 searches at once, again as soon as they are answered.
class Abuse {
public:
    Abuse(std::uint16_t port, bool slow, bool burst)
        : burst_(port)
    {
        // The burst comes from a real user; the slow connections are the ones that give way.
        burst_.send_all(login_request("hz01", "hz01pass"));
        burst_.await_answer();
        for (int i = 0; slow && i < 1000; ++i)
            slow_.emplace_back(port);
        threads_.emplace_back([this] { trickle(); });
        if (burst)
            threads_.emplace_back([this] { flood(); });
    }
    ~Abuse()
    {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
    }

private:
    void trickle()
    {
        auto login = login_request("sh01", "sh01pass");
        for (std::size_t at = 0; !stop_; at = (at + 1) % login.size()) {
            for (const auto& p : slow_)
                send(p.fd(), &login[at], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            for (int i = 0; i < 100 && !stop_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void flood()
    {
        auto one = search_request(500200, "没有这种货");
        Bytes batch;
        for (int i = 0; i < 1000; ++i)
            batch.insert(batch.end(), one.begin(), one.end());
        while (!stop_) {
            burst_.send_all(batch);
            for (std::size_t answered = 0; answered < 1000;)
                answered += burst_.await_answer();
        }
    }

    std::vector<Peer> slow_;
    Peer burst_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

test_support::SeededServer& capped_server()
{
    testserver::ServerOptions options{"127.0.0.1", 0};
    options.max_clients = 1000;
    static test_support::SeededServer server(options, busy_store(busy_day));
    return server;
}

// The abuse of one benchmark argument, set up once and kept while its runs last, so that the
// runs measure the server carrying it rather than the server taking in a thousand newcomers.
void abuse_for(std::int64_t what, std::uint16_t port, std::vector<Peer>& me)
{
    static std::int64_t current = 0;
    static std::unique_ptr<Abuse> abuse;
    if (what == current)
        return;
    abuse.reset();
    current = what;
    if (what)
        abuse = std::make_unique<Abuse>(port, what & 1, what & 2);
    auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < settled)
        closed_loop(me, echo_request(), 1);
}

// Argument: 0 quiet, 1 the slow connections, 2 the burst client, 3 both.
void BM_CityLoadLatency(benchmark::State& state)
{
    static const char* const labels[] = {"quiet", "1000 slow connections", "a burst client",
                                         "1000 slow connections and a burst client"};
    auto port = capped_server().port();
    auto what = state.range(0);
    auto me = logged_in_peers(port, 1);
    abuse_for(what, port, me);
    auto request = city_load_request(310100);
    for (auto _ : state)
        closed_loop(me, request, 1);
    state.SetLabel(labels[what]);
}
BENCHMARK(BM_CityLoadLatency)->DenseRange(0, 3)->MinTime(2)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace testserver_bench
