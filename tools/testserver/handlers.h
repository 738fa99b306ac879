#pragma once

#include "place_names.h"
#include "reply_writer.h"
#include "store.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace testserver {

// One client connection as the requests see it.
struct Session {
    int id = 0;
    std::string peer;
    std::int32_t user_id = 0; // the logged-in account, 0 before a login is accepted
};

// What a request handler works with.
struct Context {
    Store& store;
    const PlaceNames& places;
    Session& session;
    ReplyWriter& out;

    // The logged-in account, or nullptr.
    const Account* user() const { return session.user_id ? store.account_by_id(session.user_id) : nullptr; }
};

using Packet = std::span<const std::uint8_t>;

// Each handler answers one request whose body has the request's layout and returns the line the
// verbose log shows for it (never a password); none when a field cannot be read.
std::optional<std::string> on_echo(Context& ctx, Packet p);
std::optional<std::string> on_login(Context& ctx, Packet p);
std::optional<std::string> on_add_msg(Context& ctx, Packet p);
std::optional<std::string> on_get_city_msg(Context& ctx, Packet p);
std::optional<std::string> on_search(Context& ctx, Packet p);
std::optional<std::string> on_search_msg(Context& ctx, Packet p);
std::optional<std::string> on_get_path(Context& ctx, Packet p);
std::optional<std::string> on_flow_no_refresh(Context& ctx, Packet p);
std::optional<std::string> on_get_msg(Context& ctx, Packet p);
std::optional<std::string> on_change_status(Context& ctx, Packet p);
std::optional<std::string> on_data_action(Context& ctx, Packet p);
std::optional<std::string> on_deal(Context& ctx, Packet p);
std::optional<std::string> on_select_app_msg(Context& ctx, Packet p);
std::optional<std::string> on_action_app_msg(Context& ctx, Packet p);
std::optional<std::string> on_json_action(Context& ctx, Packet p);

} // namespace testserver
