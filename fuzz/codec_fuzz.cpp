// Feeds arbitrary bytes to every reader of received packets: none may read past the
// packet or write past its output, whatever the bytes say.
#include "protocol/msg.h"
#include "protocol/replies.h"
#include "protocol/requests.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Each input is handed unchanged to every reader below, so one run tests each reader with the same
// bytes; the results are thrown away, since what matters is that each call stays within bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> packet(data, size);

    protocol::TMsg msg;
    // save runs only on a message that load accepted, and out is exactly max_packet_size long, so
    // any write past that bound leaves the array.
    if (msg.load(packet)) {
        std::array<std::uint8_t, protocol::max_packet_size> out;
        (void)msg.save(out);
    }

    // Zeroed output for read_cmd_flow_no_refresh with room for 400 ids, whatever count the packet
    // claims.
    std::array<std::int64_t, 400> refresh{};
    (void)protocol::read_cmd_result(packet);
    (void)protocol::read_cmd_json(packet);
    (void)protocol::read_cmd_data_action(packet);
    (void)protocol::read_cmd_notify(packet);
    (void)protocol::read_cmd_city_flow_list(packet);
    (void)protocol::read_cmd_flow_no_refresh(packet, refresh);

    (void)protocol::read_request_echo(packet);
    (void)protocol::read_request_login(packet);
    (void)protocol::read_request_get_city_msg(packet);
    (void)protocol::read_request_search(packet);
    (void)protocol::read_request_search_msg(packet);
    (void)protocol::read_request_get_path(packet);
    (void)protocol::read_request_flow_no_refresh(packet);
    (void)protocol::read_request_get_msg(packet);
    (void)protocol::read_request_change_status(packet);
    (void)protocol::read_request_data_action(packet);
    (void)protocol::read_request_deal(packet);
    (void)protocol::read_request_text(packet);
    return 0;
}
