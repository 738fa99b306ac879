#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The IPv4 addresses of a host name or dotted address, in the resolver's order, each in
// network byte order; empty when the name does not resolve.
std::vector<std::uint32_t> lookup_ipv4(const std::string& name);

} // namespace platform
