// Feeds arbitrary packet batches through the client's dispatch, as the socket thread hands
// them over, and then works on the lists they filled: no batch, however its packets lie,
// may read past a packet, corrupt a list or overflow a computation.
#include "protocol/client.h"
#include "protocol/client_msg.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> batch(data, size);
    protocol::TClient client;
    client.change_city_xian(310100, 310115);
    client.do_on_cmd(batch);

    std::vector<std::int64_t> ids;
    for (const auto& m : client.client_msg_city())
        ids.push_back(m->id());
    for (const auto& m : client.client_msg_search())
        ids.push_back(m->id());
    // The seed packets answer request 0.
    auto shown = client.take_search_answer(0);
    if (shown)
        for (const auto& m : shown->msgs)
            ids.push_back(m->id());
    for (auto id : ids) {
        client.add_flow_no_refresh(id);
        client.change_status_local(id, 103);
        client.change_msg_deal(id, true, 7);
        client.set_msg_path(id, "甲站->乙站\t310100,320100");
    }
    (void)client.get_flow_no_refresh();

    // The same batch again, now against filled lists and a waybill index.
    client.do_on_cmd(batch);
    client.change_city(320100);
    client.do_on_cmd(batch);
    return 0;
}
