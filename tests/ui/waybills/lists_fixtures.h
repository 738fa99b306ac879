#pragma once

// Waybills and city loads as the server would send them, and a data module that is never
// connected, so that a test fills the server client's lists itself.
#include "datamodule/tdm.h"
#include "peer_packets.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"
#include "temp_dir.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lists_test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::int32_t shanghai = 310100;
inline constexpr std::int32_t nanjing = 320100;

inline protocol::TClientMsg waybill(std::int64_t id, std::string goods = "钢材 20 件", std::int32_t city = shanghai,
                                    std::string tocity = "江苏省南京市")
{
    protocol::TClientMsg m;
    m.set_id(id);
    m.set_cmd(protocol::reply_msg);
    m.set_city_id(city);
    m.set_city_id_end(nanjing);
    m.set_msg(std::move(goods));
    m.set_fromcity1("上海市");
    m.set_tocity1(std::move(tocity));
    m.set_station_from("上海浦东站");
    m.set_station_to("南京鼓楼站");
    m.set_path("上海浦东站->南京鼓楼站");
    m.path_city_id = {city, nanjing};
    m.set_interface_msgid("1");
    return m;
}

inline void append(Bytes& all, const Bytes& packet)
{
    all.insert(all.end(), packet.begin(), packet.end());
}

// A city load in one hand-over: the flow list, the waybills, the load's result.
inline Bytes city_load(std::vector<protocol::TClientMsg> msgs, std::int32_t first_flow_no)
{
    protocol::CityFlowList list{0, protocol::notify_get_city_msg, {}, {}};
    for (const auto& m : msgs) {
        list.flow_nos.push_back(first_flow_no + static_cast<std::int32_t>(list.flow_nos.size()));
        list.msg_ids.push_back(m.id());
    }
    Bytes all =
        protocol::build_packet([&](protocol::Buffer b) { return protocol::make_reply_city_flow_list(b, list); });
    for (auto& m : msgs)
        append(all, protocol::build_packet([&](protocol::Buffer b) { return m.save(b); }));
    append(all, test_support::result_packet({0, protocol::cmd_get_city_msg, 1, 0, ""}));
    return all;
}

// A data module whose client never connects; its city is Shanghai.
struct OfflineStation {
    test_support::TempDir docs;
    std::unique_ptr<datamodule::TDM> dm;

    OfflineStation()
    {
        datamodule::TDMSetup setup;
        setup.documents_path = docs.path();
        setup.server_host = "127.0.0.1";
        dm = std::make_unique<datamodule::TDM>(setup);
        dm->client().change_city(shanghai);
    }
    protocol::TClient& client() { return dm->client(); }
    // Waybills arriving in the feed with flow numbers from first_flow_no on.
    void arrive(std::vector<protocol::TClientMsg> msgs, std::int32_t first_flow_no)
    {
        client().do_on_cmd(city_load(std::move(msgs), first_flow_no));
    }
};

} // namespace lists_test
