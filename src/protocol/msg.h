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

    const std::string& msg() const { return _texts[t_msg]; }
    void set_msg(std::string v) { _texts[t_msg] = std::move(v); }
    const std::string& station() const { return _texts[t_station]; }
    void set_station(std::string v) { _texts[t_station] = std::move(v); }
    const std::string& station_from() const { return _texts[t_station_from]; }
    void set_station_from(std::string v) { _texts[t_station_from] = std::move(v); }
    const std::string& station_to() const { return _texts[t_station_to]; }
    void set_station_to(std::string v) { _texts[t_station_to] = std::move(v); }
    const std::string& path() const { return _texts[t_path]; }
    void set_path(std::string v) { _texts[t_path] = std::move(v); }
    const std::string& fromcity1() const { return _texts[t_fromcity1]; }
    void set_fromcity1(std::string v) { _texts[t_fromcity1] = std::move(v); }
    const std::string& sendaddr() const { return _texts[t_sendaddr]; }
    void set_sendaddr(std::string v) { _texts[t_sendaddr] = std::move(v); }
    const std::string& tocity1() const { return _texts[t_tocity1]; }
    void set_tocity1(std::string v) { _texts[t_tocity1] = std::move(v); }
    const std::string& recaddr() const { return _texts[t_recaddr]; }
    void set_recaddr(std::string v) { _texts[t_recaddr] = std::move(v); }
    const std::string& goodsunit() const { return _texts[t_goodsunit]; }
    void set_goodsunit(std::string v) { _texts[t_goodsunit] = std::move(v); }
    const std::string& goodsname() const { return _texts[t_goodsname]; }
    void set_goodsname(std::string v) { _texts[t_goodsname] = std::move(v); }
    const std::string& addtion() const { return _texts[t_addtion]; }
    void set_addtion(std::string v) { _texts[t_addtion] = std::move(v); }
    const std::string& sendname() const { return _texts[t_sendname]; }
    void set_sendname(std::string v) { _texts[t_sendname] = std::move(v); }
    const std::string& sendtel() const { return _texts[t_sendtel]; }
    void set_sendtel(std::string v) { _texts[t_sendtel] = std::move(v); }
    const std::string& recname() const { return _texts[t_recname]; }
    void set_recname(std::string v) { _texts[t_recname] = std::move(v); }
    const std::string& rectel() const { return _texts[t_rectel]; }
    void set_rectel(std::string v) { _texts[t_rectel] = std::move(v); }
    const std::string& interface_msgid() const { return _texts[t_interface_msgid]; }
    void set_interface_msgid(std::string v) { _texts[t_interface_msgid] = std::move(v); }
    const std::string& interface_userid() const { return _texts[t_interface_userid]; }
    void set_interface_userid(std::string v) { _texts[t_interface_userid] = std::move(v); }

    std::int32_t statue() const { return _rec.statue; }
    void set_statue(std::int32_t v) { _rec.statue = v; }
    std::int64_t prior_msg_id() const { return _rec.prior_msg_id; }
    void set_prior_msg_id(std::int64_t v) { _rec.prior_msg_id = v; }
    std::int64_t next_msg_id() const { return _rec.next_msg_id; }
    void set_next_msg_id(std::int64_t v) { _rec.next_msg_id = v; }
    std::int32_t city_id() const { return _rec.city_id; }
    void set_city_id(std::int32_t v) { _rec.city_id = v; }
    std::int32_t city_id_end() const { return _rec.city_id_end; }
    void set_city_id_end(std::int32_t v) { _rec.city_id_end = v; }
    std::int32_t address_id_send() const { return _rec.address_id_send; }
    void set_address_id_send(std::int32_t v) { _rec.address_id_send = v; }
    std::int32_t address_id_receive() const { return _rec.address_id_receive; }
    void set_address_id_receive(std::int32_t v) { _rec.address_id_receive = v; }
    std::int32_t goodcount() const { return _rec.goodcount; }
    void set_goodcount(std::int32_t v) { _rec.goodcount = v; }
    double weight() const { return _rec.weight; }
    void set_weight(double v) { _rec.weight = v; }
    double volume() const { return _rec.volume; }
    void set_volume(double v) { _rec.volume = v; }
    std::int32_t type_id() const { return _rec.type_id; }
    void set_type_id(std::int32_t v) { _rec.type_id = v; }
    std::int32_t deal_user_id() const { return _rec.deal_user_id; }
    void set_deal_user_id(std::int32_t v) { _rec.deal_user_id = v; }
    std::int32_t user_id() const { return _rec.user_id; }
    void set_user_id(std::int32_t v) { _rec.user_id = v; }
    std::uint8_t pay_type() const { return _rec.pay_type; }
    void set_pay_type(std::uint8_t v) { _rec.pay_type = v; }
    std::uint8_t pickup_type_1() const { return _rec.pickup_type_1; }
    void set_pickup_type_1(std::uint8_t v) { _rec.pickup_type_1 = v; }
    double pay_fee() const { return _rec.pay_fee; }
    void set_pay_fee(double v) { _rec.pay_fee = v; }
    double sure_fee() const { return _rec.sure_fee; }
    void set_sure_fee(double v) { _rec.sure_fee = v; }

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
