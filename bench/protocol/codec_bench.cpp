// Codec throughput beside the floor: a plain copy of the same number of bytes.
//   codec_bench [--iterations=N] [benchmark flags]
// --iterations runs every benchmark exactly N times, for counting instructions under callgrind
// (codec_instructions.sh): on a shared machine a count is steadier than a time.
#include "protocol/msg.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "typical_waybill.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace protocol;

namespace {

TMsg typical_waybill()
{
    TMsg m;
    m.set_id(1234567);
    m.set_cmd(2);
    bench_support::fill_typical_waybill(m);
    return m;
}

std::vector<std::uint8_t> waybill_bytes()
{
    TMsg m = typical_waybill();
    return build_packet([&](Buffer b) { return m.save(b); });
}

std::vector<std::uint8_t> result_bytes()
{
    return build_packet([](Buffer b) { return make_reply_result(b, {42, 2, 1, 1234567, "发布成功"}); });
}

// The floor: copying the same number of bytes once.
void copy_bytes(benchmark::State& state, const std::vector<std::uint8_t>& src)
{
    std::vector<std::uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

void BM_CopyWaybillBytes(benchmark::State& state)
{
    copy_bytes(state, waybill_bytes());
}

void BM_CopyResultBytes(benchmark::State& state)
{
    copy_bytes(state, result_bytes());
}

void BM_SaveThenLoadWaybill(benchmark::State& state)
{
    TMsg m = typical_waybill();
    std::vector<std::uint8_t> buffer(1024);
    TMsg back;
    std::size_t size = 0;
    for (auto _ : state) {
        size = *m.save(buffer);
        benchmark::DoNotOptimize(back.load(std::span(buffer).first(size)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_ResultBuildThenRead(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer(1024);
    CmdResultReply reply{42, 2, 1, 1234567, "发布成功"};
    std::size_t size = 0;
    for (auto _ : state) {
        size = *make_reply_result(buffer, reply);
        auto r = read_cmd_result(std::span(buffer).first(size));
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Prints each codec benchmark's time as a multiple of the copy of the same bytes.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ratio("BM_SaveThenLoadWaybill", "BM_CopyWaybillBytes");
        ratio("BM_ResultBuildThenRead", "BM_CopyResultBytes");
    }

private:
    void ratio(const std::string& work, const std::string& floor)
    {
        if (seconds_.count(work) && seconds_.count(floor) && seconds_[floor] > 0)
            std::printf("%s takes %.0fx the copy of its bytes\n", work.c_str(), seconds_[work] / seconds_[floor]);
    }

    std::map<std::string, double> seconds_;
};

// The value of --iterations=N, taken out of the arguments; 0 when absent.
benchmark::IterationCount take_iterations(int& argc, char** argv)
{
    constexpr std::string_view flag = "--iterations=";
    benchmark::IterationCount n = 0;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (i > 0 && arg.starts_with(flag))
            n = std::stoll(std::string(arg.substr(flag.size())));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const benchmark::IterationCount iterations = take_iterations(argc, argv);
    for (auto [name, fn] :
         {std::pair{"BM_CopyWaybillBytes", &BM_CopyWaybillBytes}, std::pair{"BM_CopyResultBytes", &BM_CopyResultBytes},
          std::pair{"BM_SaveThenLoadWaybill", &BM_SaveThenLoadWaybill},
          std::pair{"BM_ResultBuildThenRead", &BM_ResultBuildThenRead}}) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        if (iterations > 0)
            b->Iterations(iterations);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
