#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace protocol {
class TClientMsg;
}

namespace ui {

// What the entry frame holds for a new waybill, texts trimmed as typed.
struct EntryInput {
    QString goods_num, goods_unit, goods_name, weight, volume, addition;
    QString send_name, send_tel, send_place, send_addr;
    QString rec_name, rec_tel, rec_place, rec_addr;
    QString path;
    // The chosen route's city codes joined by ","; empty for a route typed by hand.
    QString path_city_id;
    std::int32_t city_id_send = 0;
    std::int32_t address_id_send = 0;
    std::int32_t address_id_receive = 0;
};

// The one-line goods summary: count, unit and name, then weight, volume and remarks as typed.
QString goods_text(const EntryInput& in);

// Fills msg as a new waybill of the publishing station (user_id, station) from the input,
// then applies the route rule.
void fill_waybill(protocol::TClientMsg& msg, const EntryInput& in, std::int32_t user_id, const std::string& station);

// A route of two stations makes a direct waybill between them, three or more a transfer
// waybill that waits for the second station's approval; without route codes nothing changes.
void apply_route(protocol::TClientMsg& msg);

// Why the input cannot be published, in the words the user is shown; none when it can.
// Checks the sender city and the route first, then every typed value as the input check
// demands, then the phones, so that a waybill never goes out other than as typed.
std::optional<QString> entry_refusal(const EntryInput& in);

// Why the built waybill cannot be sent, none when it fits one publish request.
std::optional<QString> size_refusal(const protocol::TClientMsg& msg);

// Why the built waybill cannot be sent without the city it goes to next: the feed of that
// city would never show it. A route typed by hand has no city codes, so none is known.
std::optional<QString> end_city_refusal(const protocol::TClientMsg& msg);

} // namespace ui
