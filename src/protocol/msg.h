#pragma once

#include "platform/date_time.h"
#include "protocol/msg_rec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace protocol {

// Something that can be written as bytes and read back.
class TRec {
public:
    virtual ~TRec() = default;
    // Fills the object from one packet; false when the bytes do not hold a well-formed one.
    virtual bool load(std::span<const std::uint8_t> buff) = 0;
    // Writes the object and returns the byte count; none when it does not fit buff.
    virtual std::optional<std::size_t> save(std::span<std::uint8_t> buff) = 0;
};

// One waybill: the fixed record, eighteen texts and the city codes of its route.
class TMsg : public TRec {
public:
    // The eighteen texts, in the order in which they travel.
    enum Text : std::size_t {
        t_msg, t_station, t_station_from, t_station_to, t_path, t_fromcity1, t_sendaddr, t_tocity1,
        t_recaddr, t_goodsunit, t_goodsname, t_addtion, t_sendname, t_sendtel, t_recname, t_rectel,
        t_interface_msgid, t_interface_userid, text_count
    };

    TMsg();

    // Reads a serialised waybill that starts at the packet's first header byte and ends where
    // the header's length says. On false the object's content is unspecified: discard it.
    bool load(std::span<const std::uint8_t> buff) override;
    // Recomputes ex_data_len and the header's length, then writes the waybill. A waybill
    // that does not fit buff, or whose variable part is too long for one packet, is refused
    // and leaves the object unchanged.
    std::optional<std::size_t> save(std::span<std::uint8_t> buff) override;
    // The byte count save would write.
    std::size_t serialised_size() const;

    const TMsg_Rec& rec() const { return _rec; }
    TMsg_Rec& mutable_rec() { return _rec; }

    const std::string& text(Text t) const { return _texts[t]; }
    void set_text(Text t, std::string v) { _texts[t] = std::move(v); }

#define FREIGHT_TEXT_PROPERTY(name)                                                                \
    const std::string& name() const { return _texts[t_##name]; }                                   \
    void set_##name(std::string v) { _texts[t_##name] = std::move(v); }
    FREIGHT_TEXT_PROPERTY(msg)
    FREIGHT_TEXT_PROPERTY(station)
    FREIGHT_TEXT_PROPERTY(station_from)
    FREIGHT_TEXT_PROPERTY(station_to)
    FREIGHT_TEXT_PROPERTY(path)
    FREIGHT_TEXT_PROPERTY(fromcity1)
    FREIGHT_TEXT_PROPERTY(sendaddr)
    FREIGHT_TEXT_PROPERTY(tocity1)
    FREIGHT_TEXT_PROPERTY(recaddr)
    FREIGHT_TEXT_PROPERTY(goodsunit)
    FREIGHT_TEXT_PROPERTY(goodsname)
    FREIGHT_TEXT_PROPERTY(addtion)
    FREIGHT_TEXT_PROPERTY(sendname)
    FREIGHT_TEXT_PROPERTY(sendtel)
    FREIGHT_TEXT_PROPERTY(recname)
    FREIGHT_TEXT_PROPERTY(rectel)
    FREIGHT_TEXT_PROPERTY(interface_msgid)
    FREIGHT_TEXT_PROPERTY(interface_userid)
#undef FREIGHT_TEXT_PROPERTY

#define FREIGHT_REC_PROPERTY(type, name)                                                           \
    type name() const { return _rec.name; }                                                        \
    void set_##name(type v) { _rec.name = v; }
    FREIGHT_REC_PROPERTY(std::int32_t, statue)
    FREIGHT_REC_PROPERTY(std::int64_t, prior_msg_id)
    FREIGHT_REC_PROPERTY(std::int64_t, next_msg_id)
    FREIGHT_REC_PROPERTY(std::int32_t, city_id)
    FREIGHT_REC_PROPERTY(std::int32_t, city_id_end)
    FREIGHT_REC_PROPERTY(std::int32_t, address_id_send)
    FREIGHT_REC_PROPERTY(std::int32_t, address_id_receive)
    FREIGHT_REC_PROPERTY(std::int32_t, goodcount)
    FREIGHT_REC_PROPERTY(double, weight)
    FREIGHT_REC_PROPERTY(double, volume)
    FREIGHT_REC_PROPERTY(std::int32_t, type_id)
    FREIGHT_REC_PROPERTY(std::int32_t, deal_user_id)
    FREIGHT_REC_PROPERTY(std::int32_t, user_id)
    FREIGHT_REC_PROPERTY(std::uint8_t, pay_type)
    FREIGHT_REC_PROPERTY(std::uint8_t, pickup_type_1)
    FREIGHT_REC_PROPERTY(double, pay_fee)
    FREIGHT_REC_PROPERTY(double, sure_fee)
#undef FREIGHT_REC_PROPERTY

    bool is_deal() const { return _rec.is_deal != 0; }
    void set_is_deal(bool v) { _rec.is_deal = v ? 1 : 0; }
    std::int64_t id() const { return _rec.Head_Rec.id; }
    void set_id(std::int64_t v) { _rec.Head_Rec.id = v; }
    std::uint16_t cmd() const { return _rec.Head_Rec.cmd; }
    void set_cmd(std::uint16_t v) { _rec.Head_Rec.cmd = v; }

    platform::TDateTime time() const { return _rec.time; }
    platform::TDateTime time_ready_for_tran() const { return _rec.time_ready_for_tran; }
    platform::TDateTime time_close() const { return _rec.time_close; }
    platform::TDateTime time_send() const { return _rec.time_send; }
    platform::TDateTime time_arrive() const { return _rec.time_arrive; }
    platform::TDateTime time_receive() const { return _rec.time_receive; }
    platform::TDateTime time_pickup() const { return _rec.time_pickup; }

    std::vector<std::int32_t> path_city_id;

private:
    TMsg_Rec _rec;
    std::array<std::string, text_count> _texts;
};

} // namespace protocol
