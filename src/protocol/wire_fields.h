#pragma once

#include "platform/bytes.h"
#include "protocol/body_reading.h"
#include "protocol/packet_writer.h"
#include "protocol/wire_text.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <ranges>
#include <span>
#include <string>

// How each type of field travels, the writer's side next to the reader's so that the two cannot
// drift apart: 16-, 32- and 64-bit integers and doubles as they are, a flag as a 32-bit 1 or 0, a text
// as put_text writes it, a fixed array element by element, a list of numbers as a 32-bit count
// and its elements, and a struct with a field list as its fields in that order.
namespace protocol {

// A struct whose static fields(q, f) hands all its fields, in wire order, to f.
template <class T>
concept WithFieldList = requires(T& q)
{
    T::fields(q, [](auto&...) {});
};

template <class T>
concept WireNumber = std::same_as<T, std::uint16_t> || std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t> ||
    std::same_as<T, double>;

template <class T> inline constexpr bool is_fixed_array = false;
template <class T, std::size_t N> inline constexpr bool is_fixed_array<std::array<T, N>> = true;

template <class T> void put_field(PacketWriter& w, const T& v)
{
    if constexpr (std::same_as<T, bool>) {
        w.cmd_put_int(v ? 1 : 0);
    } else if constexpr (std::same_as<T, std::uint16_t>) {
        w.cmd_put_word(v);
    } else if constexpr (std::same_as<T, std::int32_t>) {
        w.cmd_put_int(v);
    } else if constexpr (std::same_as<T, std::int64_t>) {
        w.cmd_put_int64(v);
    } else if constexpr (std::same_as<T, double>) {
        w.cmd_put_double(v);
    } else if constexpr (std::same_as<T, std::string>) {
        w.cmd_put_str(v);
    } else if constexpr (WithFieldList<T>) {
        T::fields(v, [&](const auto&... f) { (put_field(w, f), ...); });
    } else if constexpr (is_fixed_array<T>) {
        for (const auto& e : v)
            put_field(w, e);
    } else {
        static_assert(WireNumber<std::ranges::range_value_t<T>>, "a counted list holds numbers");
        w.cmd_put_int(static_cast<std::int32_t>(std::ranges::size(v)));
        for (const auto& e : v)
            put_field(w, e);
    }
}

// A field that does not lie inside the data fails the reader, as ByteReader does.
template <class T> void get_field(platform::ByteReader& r, T& v)
{
    if constexpr (std::same_as<T, bool>) {
        v = r.get<std::int32_t>() != 0;
    } else if constexpr (WireNumber<T>) {
        v = r.get<T>();
    } else if constexpr (std::same_as<T, std::string>) {
        v = get_text(r);
    } else if constexpr (WithFieldList<T>) {
        T::fields(v, [&](auto&... f) { (get_field(r, f), ...); });
    } else if constexpr (is_fixed_array<T>) {
        for (auto& e : v)
            get_field(r, e);
    } else {
        static_assert(WireNumber<typename T::value_type>, "a counted list holds numbers");
        auto n = r.get<std::int32_t>();
        if (!r.can_hold(n, sizeof(typename T::value_type)))
            return;
        v.resize(static_cast<std::size_t>(n));
        for (auto& e : v)
            get_field(r, e);
    }
}

// A packet whose body is the fields of body.
template <class Body>
std::optional<std::size_t> write_packet(std::span<std::uint8_t> buffer, std::int64_t id, std::uint16_t code,
                                        const Body& body)
{
    PacketWriter w(buffer, id, code);
    put_field(w, body);
    return w.finish();
}

// A packet's body read as the fields of a Body; none when a field runs past the body.
template <class Body> std::optional<Body> read_packet(std::span<const std::uint8_t> packet)
{
    return read_body(packet, [](platform::ByteReader& r) {
        Body q{};
        get_field(r, q);
        return q;
    });
}

} // namespace protocol
