#include "protocol/msg.h"

#include "platform/ansi.h"
#include "protocol/wire_text.h"

#include <algorithm>
#include <cstring>

namespace protocol {

namespace {

// Routes and station names are typed with stray blanks around them; they are kept trimmed.
constexpr std::uint32_t trimmed_on_load = 1u << TMsg::t_path | 1u << TMsg::t_station_from | 1u << TMsg::t_station_to;

} // namespace

TMsg::TMsg()
    : _rec{}
{
}

void TMsg::set_text(Text t, std::string_view v)
{
    std::uint32_t begin = t == 0 ? 0 : _text_end[t - 1];
    std::uint32_t old_size = _text_end[t] - begin;
    // v may be one of this waybill's own texts.
    const std::string copy(v);
    _text_bytes.replace(begin, old_size, copy);
    // Unsigned wrap-around makes the same shift work for a shorter text.
    std::uint32_t shift = static_cast<std::uint32_t>(copy.size()) - old_size;
    for (std::size_t i = t; i < text_count; ++i)
        _text_end[i] += shift;
}

std::optional<std::size_t> TMsg::save(std::span<std::uint8_t> buff)
{
    if (buff.size() < msg_rec_size)
        return std::nullopt;
    platform::ByteWriter w(buff, msg_rec_size);
    put_texts(w, _text_bytes, _text_end);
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
    // Counted text by text: a broken sequence at the end of one text must not pair with
    // the start of the next.
    for (std::size_t t = 0; t < text_count; ++t)
        n += 2 + platform::ansi_length(text(static_cast<Text>(t)));
    return n;
}

bool TMsg::load(std::span<const std::uint8_t> buff)
{
    auto packet = first_packet(buff);
    if (!packet || packet->size() < msg_rec_size)
        return false;
    std::memcpy(&_rec, packet->data(), msg_rec_size);

    // Gathered in an area that keeps its size between waybills, so that its bytes are not
    // cleared before each use and the waybill's own buffer is allocated once at its exact size.
    // No GBK byte becomes more than three UTF-8 bytes.
    std::span<const std::uint8_t> rest = packet->subspan(msg_rec_size);
    thread_local std::string all;
    if (all.size() < rest.size() * 3)
        all.resize(rest.size() * 3);
    char* end = get_texts(rest, all.data(), _text_end, trimmed_on_load);
    if (!end)
        return false;
    _text_bytes.assign(all.data(), end);
    platform::ByteReader r(rest);
    auto k = r.get<std::int32_t>();
    if (!r.can_hold(k, sizeof(std::int32_t)))
        return false;
    path_city_id.resize(static_cast<std::size_t>(k));
    for (auto& code : path_city_id)
        code = r.get<std::int32_t>();

    path_city_id.erase(std::find(path_city_id.begin(), path_city_id.end(), 0), path_city_id.end());
    return r.ok();
}

} // namespace protocol
