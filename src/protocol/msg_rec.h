/*
 * Lays out the 284-byte fixed record that opens every serialised waybill, packed to one-byte
 * alignment so its memory image is its wire image. The static asserts pin the total size and every
 * field's offset, so an edit that moves any field fails to compile. TMsg copies this record with
 * memcpy in load and save, and puts the texts and route city codes after it. The constants at the
 * end bound that variable part so the header's 16-bit length still covers the whole packet.
 */
#pragma once

#include "protocol/head_rec.h"

#include <cstddef>
#include <cstdint>

namespace protocol {

// The fixed part of a serialised waybill, byte for byte as it travels.
#pragma pack(push, 1)
struct TMsg_Rec {
    // The packet header comes first, so a waybill packet starts with it; TMsg::save sets its len
    // to ex_data_len plus 272.
    THead_Rec Head_Rec;
    double time;
    std::int64_t main_msg_id;
    std::int64_t prior_msg_id;
    std::int64_t next_msg_id;
    std::int32_t type_id;
    std::int32_t user_id;
    std::int32_t city_id;
    std::int32_t city_id_begin;
    std::int32_t city_id_end;
    std::int32_t statue;
    std::int32_t goodcount;
    double weight;
    double volume;
    double time_ready_for_tran;
    double time_close;
    double time_send;
    double time_arrive;
    double time_receive;
    double time_pickup;
    std::int64_t oper_code_send;
    std::int64_t oper_code_arrive;
    std::int64_t oper_code_receive;
    std::int64_t oper_code_pickup;
    // The byte count of the texts and route codes after this record; TMsg::save recomputes it on
    // every write.
    std::int32_t ex_data_len;
    std::int32_t address_id_send;
    std::int32_t address_id_receive;
    // One byte: is_deal() reads any nonzero value as true, and set_is_deal writes 1 or 0.
    std::uint8_t is_deal;
    std::int32_t deal_user_id; // unaligned: directly after the one-byte flag
    char track_id[20];
    std::uint8_t pickup_type_1;
    std::uint8_t pickup_type_2;
    std::uint8_t pay_type;
    double sure_fee;
    double pay_fee;
    char msg_tel[20];
    char car_code[10];
    char driver_name[10];
    char driver_id[20];
};
#pragma pack(pop)

// 284 bytes: 12 of header plus 272 of body.
static_assert(sizeof(TMsg_Rec) == 284);
static_assert(offsetof(TMsg_Rec, time) == 12);
static_assert(offsetof(TMsg_Rec, main_msg_id) == 20);
static_assert(offsetof(TMsg_Rec, prior_msg_id) == 28);
static_assert(offsetof(TMsg_Rec, next_msg_id) == 36);
static_assert(offsetof(TMsg_Rec, type_id) == 44);
static_assert(offsetof(TMsg_Rec, user_id) == 48);
static_assert(offsetof(TMsg_Rec, city_id) == 52);
static_assert(offsetof(TMsg_Rec, city_id_begin) == 56);
static_assert(offsetof(TMsg_Rec, city_id_end) == 60);
static_assert(offsetof(TMsg_Rec, statue) == 64);
static_assert(offsetof(TMsg_Rec, goodcount) == 68);
static_assert(offsetof(TMsg_Rec, weight) == 72);
static_assert(offsetof(TMsg_Rec, volume) == 80);
static_assert(offsetof(TMsg_Rec, time_ready_for_tran) == 88);
static_assert(offsetof(TMsg_Rec, time_close) == 96);
static_assert(offsetof(TMsg_Rec, time_send) == 104);
static_assert(offsetof(TMsg_Rec, time_arrive) == 112);
static_assert(offsetof(TMsg_Rec, time_receive) == 120);
static_assert(offsetof(TMsg_Rec, time_pickup) == 128);
static_assert(offsetof(TMsg_Rec, oper_code_send) == 136);
static_assert(offsetof(TMsg_Rec, oper_code_arrive) == 144);
static_assert(offsetof(TMsg_Rec, oper_code_receive) == 152);
static_assert(offsetof(TMsg_Rec, oper_code_pickup) == 160);
static_assert(offsetof(TMsg_Rec, ex_data_len) == 168);
static_assert(offsetof(TMsg_Rec, address_id_send) == 172);
static_assert(offsetof(TMsg_Rec, address_id_receive) == 176);
static_assert(offsetof(TMsg_Rec, is_deal) == 180);
// 181 is right after is_deal at 180, which shows that no padding is inserted.
static_assert(offsetof(TMsg_Rec, deal_user_id) == 181);
static_assert(offsetof(TMsg_Rec, track_id) == 185);
static_assert(offsetof(TMsg_Rec, pickup_type_1) == 205);
static_assert(offsetof(TMsg_Rec, pickup_type_2) == 206);
static_assert(offsetof(TMsg_Rec, pay_type) == 207);
static_assert(offsetof(TMsg_Rec, sure_fee) == 208);
static_assert(offsetof(TMsg_Rec, pay_fee) == 216);
static_assert(offsetof(TMsg_Rec, msg_tel) == 224);
static_assert(offsetof(TMsg_Rec, car_code) == 244);
static_assert(offsetof(TMsg_Rec, driver_name) == 254);
static_assert(offsetof(TMsg_Rec, driver_id) == 264);

// With 272 fixed body bytes, max_ex_data_len comes to 65535 - 272 = 65263 bytes.
inline constexpr std::size_t msg_rec_size = sizeof(TMsg_Rec);
// Body bytes of the fixed part: everything after the header.
inline constexpr std::uint16_t msg_rec_body_size = msg_rec_size - head_size;
// The largest variable part that still lets the header's 16-bit length describe the packet.
inline constexpr std::int32_t max_ex_data_len = 0xFFFF - msg_rec_body_size;

} // namespace protocol
