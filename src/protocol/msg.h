#pragma once

#include "platform/date_time.h"
#include "protocol/msg_rec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
        t_msg,
        t_station,
        t_station_from,
        t_station_to,
        t_path,
        t_fromcity1,
        t_sendaddr,
        t_tocity1,
        t_recaddr,
        t_goodsunit,
        t_goodsname,
        t_addtion,
        t_sendname,
        t_sendtel,
        t_recname,
        t_rectel,
        t_interface_msgid,
        t_interface_userid,
        text_count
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

    std::string_view text(Text t) const
    {
        std::uint32_t begin = t == 0 ? 0 : _text_end[t - 1];
        return std::string_view(_text_bytes).substr(begin, _text_end[t] - begin);
    }
    void set_text(Text t, std::string_view v);

    std::string_view msg() const { return text(t_msg); }
    void set_msg(std::string_view v) { set_text(t_msg, v); }
    std::string_view station() const { return text(t_station); }
    void set_station(std::string_view v) { set_text(t_station, v); }
    std::string_view station_from() const { return text(t_station_from); }
    void set_station_from(std::string_view v) { set_text(t_station_from, v); }
    std::string_view station_to() const { return text(t_station_to); }
    void set_station_to(std::string_view v) { set_text(t_station_to, v); }
    std::string_view path() const { return text(t_path); }
    void set_path(std::string_view v) { set_text(t_path, v); }
    std::string_view fromcity1() const { return text(t_fromcity1); }
    void set_fromcity1(std::string_view v) { set_text(t_fromcity1, v); }
    std::string_view sendaddr() const { return text(t_sendaddr); }
    void set_sendaddr(std::string_view v) { set_text(t_sendaddr, v); }
    std::string_view tocity1() const { return text(t_tocity1); }
    void set_tocity1(std::string_view v) { set_text(t_tocity1, v); }
    std::string_view recaddr() const { return text(t_recaddr); }
    void set_recaddr(std::string_view v) { set_text(t_recaddr, v); }
    std::string_view goodsunit() const { return text(t_goodsunit); }
    void set_goodsunit(std::string_view v) { set_text(t_goodsunit, v); }
    std::string_view goodsname() const { return text(t_goodsname); }
    void set_goodsname(std::string_view v) { set_text(t_goodsname, v); }
    std::string_view addtion() const { return text(t_addtion); }
    void set_addtion(std::string_view v) { set_text(t_addtion, v); }
    std::string_view sendname() const { return text(t_sendname); }
    void set_sendname(std::string_view v) { set_text(t_sendname, v); }
    std::string_view sendtel() const { return text(t_sendtel); }
    void set_sendtel(std::string_view v) { set_text(t_sendtel, v); }
    std::string_view recname() const { return text(t_recname); }
    void set_recname(std::string_view v) { set_text(t_recname, v); }
    std::string_view rectel() const { return text(t_rectel); }
    void set_rectel(std::string_view v) { set_text(t_rectel, v); }
    std::string_view interface_msgid() const { return text(t_interface_msgid); }
    void set_interface_msgid(std::string_view v) { set_text(t_interface_msgid, v); }
    std::string_view interface_userid() const { return text(t_interface_userid); }
    void set_interface_userid(std::string_view v) { set_text(t_interface_userid, v); }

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
    // The eighteen texts back to back in one allocation, each ending where _text_end says:
    // a full city feed holds thousands of waybills, and a string per text cost more in
    // headers and allocations than the texts themselves.
    std::string _text_bytes;
    std::array<std::uint32_t, text_count> _text_end{};
};

} // namespace protocol
