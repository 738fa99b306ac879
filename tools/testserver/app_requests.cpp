/*
 * Answers the application-message requests and the JSON request. Each handler writes its reply
 * through ctx.out and returns the log line. The JSON path parses the request text and dispatches
 * on its "action" member, and only "login" is served. A login sets or clears ctx.session.user_id,
 * which Context::user() and the other handlers then read.
 */
#include "handlers.h"
#include "platform/text.h"
#include "platform/text_split.h"

#include "protocol/commands.h"
#include "protocol/requests.h"

#include <nlohmann/json.hpp>

namespace testserver {
namespace {

using nlohmann::json;

// Yields an empty string both when the member is absent and when it is not a JSON string, so a
// numeric "pass" never matches a password.
std::string member(const json& obj, const char* name)
{
    auto it = obj.find(name);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string reply_text(const json& reply)
{
    // Output is compact, with non-ASCII kept as raw UTF-8, and the replace handler substitutes
    // invalid UTF-8 bytes instead of letting dump throw.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A JSON login answers with the user record's names and values as members of its own.
json json_login(Context& ctx, const json& request, std::string& log)
{
    auto code = std::string(platform::trim_blanks(member(request, "user_code")));
    const auto* a = ctx.store.account_by_code(code);
    if (!a || a->password != member(request, "pass")) {
        // A refused login also clears any earlier login on this connection.
        ctx.session.user_id = 0;
        log = "json login " + code + " refused";
        return {{"result", "0"}, {"msg", "用户名或密码错误"}};
    }
    ctx.session.user_id = a->id;
    log = "json login " + code + " accepted";
    json reply{{"result", "1"}, {"msg", "登录成功"}};
    // Each CRLF-separated "name=value" line of the user record becomes one string member of the
    // reply, e.g. a line "id=7" adds "id": "7".
    for (const auto& line : platform::split_text(user_record(*a, ctx.store.station(a->station)), "\r\n")) {
        auto eq = line.find('=');
        reply[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return reply;
}

} // namespace

std::optional<std::string> on_select_app_msg(Context& ctx, Packet p)
{
    if (!protocol::read_request_text(p))
        return std::nullopt;
    // This server keeps no application messages, so a query finds none.
    ctx.out.result(protocol::cmd_select_app_msg, 0, 0, {});
    return "application message query";
}

std::optional<std::string> on_action_app_msg(Context& ctx, Packet p)
{
    if (!protocol::read_request_text(p))
        return std::nullopt;
    bool ok = ctx.user() != nullptr;
    ctx.out.result(protocol::cmd_action_app_msg, ok ? 1 : 0, 0, ok ? "成功" : "请先登录");
    return std::string("application message action") + (ok ? "" : " refused: not logged in");
}

std::optional<std::string> on_json_action(Context& ctx, Packet p)
{
    auto text = protocol::read_request_text(p);
    if (!text)
        return std::nullopt;
    // With exceptions off, unparsable text yields a discarded value, which is not an object and so
    // takes the first branch below.
    auto request = json::parse(*text, nullptr, false);
    std::string log;
    json reply;
    if (!request.is_object()) {
        reply = {{"result", "0"}, {"msg", "JSON格式错误"}};
        log = "json request unreadable";
    } else if (member(request, "action") == "login") {
        reply = json_login(ctx, request, log);
    } else {
        reply = {{"result", "0"}, {"msg", "不支持的操作"}};
        log = "json action " + member(request, "action") + " unknown";
    }
    ctx.out.json(reply_text(reply));
    return log;
}

} // namespace testserver
