// Round trips through the real socket thread against a peer on loopback, beside the design
// floor: a batch is handed over only after 50 ms of quiet, in the idle pass (about 11 ms)
// that follows. Also the CPU the client spends per second while connected and idle.
#include "fake_peer.h"
#include "platform/thread.h"
#include "protocol/client.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <thread>

using namespace protocol;
using namespace std::chrono_literals;

namespace {

constexpr double design_floor_ms = 50 + 11;

struct Session {
    test_support::FakePeer peer;
    TClient client;

    Session()
    {
        peer.set_responder([](test_support::FakePeer& p, const test_support::FakePeer::Bytes& request) {
            auto head = read_head(request);
            p.send(build_packet([&](Buffer b) {
                return make_reply_result(b, {static_cast<std::uint32_t>(head->id), head->cmd, 1, 0, ""});
            }));
        });
        client.set_stop_pause(0ms);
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

// The main thread runs the hand-overs as an event loop would (woken every 10 ms).
void BM_IdleConnectionCpu(benchmark::State& state)
{
    Session s;
    for (auto _ : state) {
        double cpu_before = process_cpu_ms();
        auto end = std::chrono::steady_clock::now() + 1s;
        while (std::chrono::steady_clock::now() < end) {
            platform::check_synchronize();
            std::this_thread::sleep_for(10ms);
        }
        state.counters["cpu_ms_per_s"] = process_cpu_ms() - cpu_before;
    }
}
BENCHMARK(BM_IdleConnectionCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
