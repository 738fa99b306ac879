#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

// The IPv4 address text of a host name; with all, every address joined by ",". Empty when
// the name does not resolve.
std::string resolve_host(const std::string& name, bool all);

// Every host of a comma-separated list (names or address texts), resolved to all its
// addresses and joined by ","; hosts that do not resolve are left out.
std::string resolve_hosts(const std::string& names);

// The dotted decimal texts of addresses in network byte order; with all, every address
// joined by ",", else only the first.
std::string join_addresses(const std::vector<std::uint32_t>& addresses, bool all);

// Dotted decimal text of an address in network byte order; with swap, the address is
// taken in host byte order.
std::string addr_to_str(std::uint32_t address, bool swap);

} // namespace protocol
