// Round trips through the real socket thread against a peer on loopback, beside the design
// floor: a batch is handed over once 50 ms of quiet have passed. Also the CPU the client spends per second while
// connected and idle.
#include "peer_packets.h"
#include "platform/thread.h"
#include "protocol/client.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

using namespace protocol;
using namespace std::chrono_literals;

namespace {

constexpr double design_floor_ms = 50;

struct Session {
    test_support::FakePeer peer;
    TClient client;

    Session()
    {
        peer.set_responder([](test_support::FakePeer& p, const test_support::Bytes& request) {
            p.send(test_support::result_for(request, 1, ""));
        });
        client.set_server_ip("127.0.0.1");
        client.set_port(peer.port());
        client.set_on_waite_event([] { platform::check_synchronize(); });
        client.connect();
    }
};

void BM_EchoRoundTrip(benchmark::State& state)
{
    Session s;
    for (auto _ : state) {
        auto before = s.client.time_recive_last();
        s.client.echo();
        while (s.client.time_recive_last() == before) {
            if (!platform::check_synchronize())
                std::this_thread::sleep_for(100us);
        }
    }
    state.counters["floor_ms"] = design_floor_ms;
}
BENCHMARK(BM_EchoRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ChangeStatusAndWait(benchmark::State& state)
{
    Session s;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.client.change_status_and_wait(123456, 101, 5000));
    state.counters["floor_ms"] = design_floor_ms;
}
BENCHMARK(BM_ChangeStatusAndWait)->Unit(benchmark::kMillisecond)->Iterations(20);

double process_cpu_ms()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The idle line's peer lives in a child process, so the process's CPU is the client's own:
// the peer's listening loop is not counted. The child ends when the parent closes the pipe.
class PeerProcess {
public:
    PeerProcess()
    {
        int to_child[2];
        int to_parent[2];
        if (::pipe(to_child) != 0 || ::pipe(to_parent) != 0)
            throw std::runtime_error("pipe failed");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(to_child[1]);
            ::close(to_parent[0]);
            test_support::FakePeer peer;
            const std::uint16_t port = peer.port();
            char done = 0;
            if (::write(to_parent[1], &port, sizeof port) == sizeof port)
                while (::read(to_child[0], &done, 1) > 0) {
                }
            ::_exit(0);
        }
        ::close(to_child[0]);
        ::close(to_parent[1]);
        stop_ = to_child[1];
        if (::read(to_parent[0], &port_, sizeof port_) != sizeof port_)
            throw std::runtime_error("the peer process did not start");
        ::close(to_parent[0]);
    }
    ~PeerProcess()
    {
        ::close(stop_);
        ::waitpid(child_, nullptr, 0);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    std::uint16_t port() const { return port_; }

private:
    pid_t child_ = -1;
    int stop_ = -1;
    std::uint16_t port_ = 0;
};

// The main thread wakes only when the socket thread hands something over, as an event loop
// woken by the bridge would, so the figure is the core's own and not a stand-in loop's.
void BM_IdleConnectionCpu(benchmark::State& state)
{
    PeerProcess peer;
    TClient client;
    client.set_server_ip("127.0.0.1");
    client.set_port(peer.port());
    client.connect();
    for (auto _ : state) {
        double cpu_before = process_cpu_ms();
        auto end = std::chrono::steady_clock::now() + 10s;
        for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
            if (platform::wait_for_synchronize(std::chrono::ceil<std::chrono::milliseconds>(end - now)))
                platform::check_synchronize();
        }
        state.counters["cpu_ms_per_s"] = (process_cpu_ms() - cpu_before) / 10;
    }
}
BENCHMARK(BM_IdleConnectionCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
