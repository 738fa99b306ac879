/*
 * Builds a store from the seed file plus generated open waybills, and runs a test server on it
 * from a background thread. BenchServer owns the store, the log stream, the server and its thread,
 * and constructs them in member order: the store and log exist before the server is given
 * references to them, and the thread starts last, once the server is complete.
 */
#include "bench_server.h"
#include "build_paths.h"

#include "seed_loader.h"

#include "regions/region_directory.h"

namespace testserver_bench {
namespace {

const testserver::PlaceNames& place_names()
{
    // A function-local static, built once on first use from the shared region directory and reused
    // by every store and server here.
    static const testserver::PlaceNames names(regions::region_directory());
    return names;
}

} // namespace

std::unique_ptr<testserver::Store> busy_store(std::size_t extra)
{
    auto store = std::make_unique<testserver::Store>();
    testserver::load_seed_file(build_paths::seed_file, *store, place_names());
    const auto& home = store->stations.front();
    for (std::size_t i = 0; i < extra; ++i) {
        // i of 0, 300, 600… gives 310100; the rest give 500100 + 100·(i % 300), e.g. i = 1 gives
        // 500200 and i = 299 gives 530000, so 300 cities in all.
        auto city = i % 300 == 0 ? 310100 : static_cast<std::int32_t>(500100 + 100 * (i % 300));
        protocol::TMsg m;
        m.set_prior_msg_id(-1);
        m.set_next_msg_id(-1);
        m.set_type_id(3);
        m.set_user_id(store->accounts.front().id);
        m.set_city_id(city);
        m.set_city_id_end(city + 1);
        m.path_city_id = {city, city + 1};
        m.set_station(home.name);
        m.set_station_from(home.name);
        m.set_station_to("终点站" + std::to_string(i % 50));
        m.set_path(home.name + "->终点站" + std::to_string(i % 50));
        m.set_msg("批量货物 " + std::to_string(i) + "件");
        m.set_goodsname("批量货物");
        m.set_sendname("发货人");
        m.set_recname("收货人");
        m.set_fromcity1("上海市");
        m.set_tocity1("某市某区");
        store->waybills.add(std::move(m));
    }
    return store;
}

BenchServer::BenchServer(std::unique_ptr<testserver::Store> store, testserver::ServerOptions options)
    : store_(std::move(store))
    , server_(std::make_unique<testserver::Server>(*store_, place_names(), std::move(options), log_))
    , thread_([this] { server_->run(); })
{
}

BenchServer::~BenchServer()
{
    // stop() has to come before join(), or run() would not return and join() would block forever.
    server_->stop();
    thread_.join();
}

} // namespace testserver_bench
