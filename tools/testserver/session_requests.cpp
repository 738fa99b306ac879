/*
 * Answers the echo and login requests. Each returns its log text, or nothing when the packet
 * cannot be read as that request.
 */
#include "handlers.h"

#include "platform/text.h"
#include "text_util.h"

#include "protocol/commands.h"
#include "protocol/requests.h"

namespace testserver {

std::optional<std::string> on_echo(Context& ctx, Packet p)
{
    if (!protocol::read_request_echo(p))
        return std::nullopt;
    ctx.out.result(protocol::cmd_echo, 1, 0, {});
    return "echo";
}

std::optional<std::string> on_login(Context& ctx, Packet p)
{
    auto q = protocol::read_request_login(p);
    if (!q)
        return std::nullopt;
    auto code = std::string(platform::trim_blanks(q->user));
    const auto* a = ctx.store.account_by_code(code);
    // A refused login sets user_id to 0, so a session that had logged in is logged out by a failed
    // attempt.
    if (!a || a->password != q->pass) {
        ctx.session.user_id = 0;
        ctx.out.result(protocol::cmd_login, 0, 0, "用户名或密码错误");
        return "login " + code + " refused";
    }
    ctx.session.user_id = a->id;
    ctx.out.result(protocol::cmd_login, a->id, 0, user_record(*a, ctx.store.station(a->station)));
    return "login " + code + " accepted (client " + q->client_version + ")";
}

} // namespace testserver
