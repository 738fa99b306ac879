#pragma once

#include <QString>

namespace protocol {
class TClientMsg;
}

namespace ui {

// The detail texts of the waybill view. Until the waybill is concluded, the names, phones
// and detail addresses of sender and receiver are masked; only the cities show.
QString goods_text(const protocol::TClientMsg& m);
QString sender_text(const protocol::TClientMsg& m);
QString receiver_text(const protocol::TClientMsg& m);
QString vehicle_text(const protocol::TClientMsg& m);

} // namespace ui
