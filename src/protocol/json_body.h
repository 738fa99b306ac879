#pragma once

#include <string>
#include <string_view>
#include <vector>

// The bodies of the JSON requests: compact JSON objects whose members are all strings, made
// from Name=Value lines in order.
namespace protocol {

std::string make_login_json(const std::string& user, const std::string& pass, const std::string& softtype,
                            const std::string& client_version);
// Lines split at CR, LF or CR LF.
std::string params_to_json(std::string_view param);
// One member per line with a name before its first '='; other lines are skipped. Repeated
// names give repeated members.
std::string strings_to_json(const std::vector<std::string>& lines);
// Appends "key=v" to a Name=Value text, after a CR when the text is not empty.
void add_param(std::string& param, std::string_view key, std::string_view v);

} // namespace protocol
