/*
 * Loads the seeded test store and adds `extra` generated open waybills, each leaving the seed's
 * first station for one of 50 destinations, cycling over 300 cities.
 */
#include "busy_store.h"

#include "seeded_server.h"

namespace testserver_bench {

std::unique_ptr<testserver::Store> busy_store(std::size_t extra)
{
    auto store = test_support::seeded_store();
    const auto& home = store->stations.front();
    for (std::size_t i = 0; i < extra; ++i) {
        // Each 300th waybill starting at i = 0 goes to 310100; the others get 500100 + 100·(i %
        // 300), e.g. i = 2 gives 500300.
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
        // Each waybill is moved into the store, so the store owns all of them.
        store->waybills.add(std::move(m));
    }
    return store;
}

} // namespace testserver_bench
