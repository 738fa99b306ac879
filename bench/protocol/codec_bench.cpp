// Codec throughput beside the floor: a plain copy of the same number of bytes.
#include "protocol/msg.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "protocol/requests.h"
#include "typical_waybill.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

void BM_CopyWaybillBytes(benchmark::State& state)
{
    auto src = waybill_bytes();
    std::vector<std::uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_CopyWaybillBytes);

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
BENCHMARK(BM_SaveThenLoadWaybill);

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
BENCHMARK(BM_ResultBuildThenRead);

} // namespace
