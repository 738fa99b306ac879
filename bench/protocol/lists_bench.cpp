// The city feed under load: filing waybills from packets while the feed fills and once it
// is full, the memory a full feed holds, and a status refresh answer against a full feed.
#include "allocation_counter.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "typical_waybill.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace protocol;

namespace {

constexpr std::int32_t shanghai = 310100;
constexpr std::size_t feed_cap = 5000;

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& all, const Bytes& packet)
{
    all.insert(all.end(), packet.begin(), packet.end());
}

Bytes typical_waybill(std::int64_t id)
{
    TClientMsg m;
    m.set_id(id);
    m.set_cmd(reply_msg);
    m.set_city_id(shanghai);
    m.set_statue(103);
    m.set_is_deal(true);
    bench_support::fill_typical_waybill(m);
    return build_packet([&](Buffer b) { return m.save(b); });
}

// One city load in one hand-over: the flow list, the waybills ids[i] with flow number i
// counted from first_flow_no, and the load's result.
Bytes city_load(const std::vector<std::int64_t>& ids, std::int32_t first_flow_no)
{
    CityFlowList list;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        list.flow_nos.push_back(first_flow_no + static_cast<std::int32_t>(i));
        list.msg_ids.push_back(ids[i]);
    }
    Bytes all = build_packet([&](Buffer b) { return make_reply_city_flow_list(b, list); });
    for (auto id : ids)
        append(all, typical_waybill(id));
    append(all, build_packet([](Buffer b) { return make_reply_result(b, {0, cmd_get_city_msg, 1, 0, ""}); }));
    return all;
}

std::vector<std::int64_t> id_range(std::int64_t first, std::size_t n)
{
    std::vector<std::int64_t> ids(n);
    for (std::size_t i = 0; i < n; ++i)
        ids[i] = first + static_cast<std::int64_t>(i);
    return ids;
}

std::unique_ptr<TClient> client_with_feed(const Bytes& load)
{
    auto client = std::make_unique<TClient>();
    client->change_city(shanghai);
    client->do_on_cmd(load);
    return client;
}

void BM_FileCityWaybillsIntoAnEmptyFeed(benchmark::State& state)
{
    const Bytes load = city_load(id_range(1, feed_cap), 0);
    for (auto _ : state) {
        state.PauseTiming();
        auto client = std::make_unique<TClient>();
        client->change_city(shanghai);
        state.ResumeTiming();
        client->do_on_cmd(load);
        state.PauseTiming();
        client.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * feed_cap));
}
BENCHMARK(BM_FileCityWaybillsIntoAnEmptyFeed)->Unit(benchmark::kMicrosecond);

// Two alternating sets of 5000 ids: every waybill filed is new and evicts the oldest.
void BM_FileCityWaybillsAtTheCap(benchmark::State& state)
{
    const Bytes set_a = city_load(id_range(1, feed_cap), 0);
    const Bytes set_b = city_load(id_range(100001, feed_cap), 5000);
    auto client = client_with_feed(set_b);
    for (auto _ : state) {
        client->do_on_cmd(set_a);
        client->do_on_cmd(set_b);
    }
    if (client->client_msg_city().size() != feed_cap)
        state.SkipWithError("the feed is not full");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2 * feed_cap));
}
BENCHMARK(BM_FileCityWaybillsAtTheCap)->Unit(benchmark::kMicrosecond);

void BM_MemoryHeldByAFullFeed(benchmark::State& state)
{
    const Bytes load = city_load(id_range(1, feed_cap), 0);
    double per_waybill = 0;
    for (auto _ : state) {
        auto client = std::make_unique<TClient>();
        client->change_city(shanghai);
        std::size_t before = live_allocated_bytes();
        client->do_on_cmd(load);
        per_waybill = static_cast<double>(live_allocated_bytes() - before) / feed_cap;
    }
    state.counters["bytes_per_waybill"] = per_waybill;
    state.counters["wire_bytes_per_waybill"] = static_cast<double>(typical_waybill(1).size());
}
BENCHMARK(BM_MemoryHeldByAFullFeed)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50 pairs for waybills spread over a full feed. Arg 0: states that keep them in the feed;
// arg 1: concluded, so each leaves the feed (and is filed again, untimed, for the next round).
void BM_RefreshAnswerAgainstAFullFeed(benchmark::State& state)
{
    const bool concluding = state.range(0) != 0;
    auto client = client_with_feed(city_load(id_range(1, feed_cap), 0));
    std::vector<std::int64_t> answered, values;
    for (std::int64_t id = 1; id <= static_cast<std::int64_t>(feed_cap); id += 100) {
        answered.push_back(id);
        values.insert(values.end(), {id, concluding ? 10101 : 101});
    }
    const Bytes answer = build_packet([&](Buffer b) { return make_reply_flow_no_refresh(b, 0, values); });
    const Bytes refile = city_load(answered, 0);
    for (auto _ : state) {
        for (auto id : answered)
            client->add_flow_no_refresh(id);
        client->do_on_cmd(answer);
        if (concluding) {
            state.PauseTiming();
            client->do_on_cmd(refile);
            state.ResumeTiming();
        }
    }
    if (client->client_msg_city().size() != feed_cap)
        state.SkipWithError("the feed is not full");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * answered.size()));
}
BENCHMARK(BM_RefreshAnswerAgainstAFullFeed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
