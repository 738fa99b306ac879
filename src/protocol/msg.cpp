#include "protocol/msg.h"

#include "platform/ansi.h"
#include "platform/text.h"
#include "protocol/wire_text.h"

#include <algorithm>
#include <cstring>

namespace protocol {

TMsg::TMsg() : _rec{} {}

std::optional<std::size_t> TMsg::save(std::span<std::uint8_t> buff)
{
    if (buff.size() < msg_rec_size)
        return std::nullopt;
    platform::ByteWriter w(buff, msg_rec_size);
    for (const auto& t : _texts)
        put_text(w, t);
    w.put(static_cast<std::int32_t>(path_city_id.size()));
    for (auto code : path_city_id)
        w.put(code);
    auto ex_data_len = static_cast<std::int32_t>(w.position() - msg_rec_size);
    if (w.overflow() || ex_data_len > max_ex_data_len)
        return std::nullopt;

    _rec.ex_data_len = ex_data_len;
    _rec.Head_Rec.len = static_cast<std::uint16_t>(ex_data_len + msg_rec_body_size);
    std::memcpy(buff.data(), &_rec, msg_rec_size);
    return w.position();
}

std::size_t TMsg::serialised_size() const
{
    std::size_t n = msg_rec_size + 4 + 4 * path_city_id.size();
    for (const auto& t : _texts)
        n += 2 + platform::ansi_length(t);
    return n;
}

bool TMsg::load(std::span<const std::uint8_t> buff)
{
    auto packet = first_packet(buff);
    if (!packet || packet->size() < msg_rec_size)
        return false;
    std::memcpy(&_rec, packet->data(), msg_rec_size);

    platform::ByteReader r(*packet, msg_rec_size);
    for (auto& t : _texts)
        get_text(r, t);
    auto k = r.get<std::int32_t>();
    if (!r.can_hold(k, sizeof(std::int32_t)))
        return false;
    path_city_id.resize(static_cast<std::size_t>(k));
    for (auto& code : path_city_id)
        code = r.get<std::int32_t>();

    for (auto t : {t_path, t_station_from, t_station_to})
        platform::trim_blanks_in_place(_texts[t]);
    path_city_id.erase(std::find(path_city_id.begin(), path_city_id.end(), 0), path_city_id.end());
    return r.ok();
}

} // namespace protocol
