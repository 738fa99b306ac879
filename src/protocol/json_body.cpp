#include "protocol/json_body.h"

#include "platform/text_split.h"

#include <nlohmann/json.hpp>

namespace protocol {

namespace {

// nlohmann's objects sort or merge their keys; the body keeps order and repeats, so the
// object is written member by member with the library doing only the string escapes.
std::string quoted(std::string_view s)
{
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::string strings_to_json(const std::vector<std::string>& lines)
{
    std::string out = "{";
    for (const auto& line : lines) {
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        if (out.size() > 1)
            out += ',';
        out += quoted(std::string_view(line).substr(0, eq));
        out += ':';
        out += quoted(std::string_view(line).substr(eq + 1));
    }
    return out + "}";
}

std::string params_to_json(std::string_view param)
{
    return strings_to_json(platform::split_lines(param));
}

std::string make_login_json(const std::string& user, const std::string& pass, const std::string& softtype,
                            const std::string& client_version)
{
    return strings_to_json({"action=login", "user_code=" + user, "pass=" + pass, "softtype=" + softtype,
                            "client_version=" + client_version});
}

void add_param(std::string& param, std::string_view key, std::string_view v)
{
    if (!param.empty())
        param += '\r';
    param.append(key).append("=").append(v);
}

} // namespace protocol
