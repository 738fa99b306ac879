/*
 * Turns IPv4 addresses into dotted decimal text and resolves host names, or comma-separated lists
 * of them, into comma-joined address lists.
 */
#include "protocol/host_lookup.h"

#include "platform/host_lookup.h"
#include "platform/text.h"
#include "platform/text_split.h"

#include <arpa/inet.h>

namespace protocol {

std::string addr_to_str(std::uint32_t address, bool swap)
{
    // htonl puts a host-order address into network order, so the bytes read below come in dotted
    // order.
    if (swap)
        address = htonl(address);
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

std::string join_addresses(const std::vector<std::uint32_t>& addresses, bool all)
{
    std::string result;
    for (auto address : addresses) {
        if (!result.empty())
            result += ",";
        result += addr_to_str(address, false);
        // Without all, the loop stops after the first address.
        if (!all)
            break;
    }
    return result;
}

std::string resolve_host(const std::string& name, bool all)
{
    return join_addresses(platform::lookup_ipv4(name), all);
}

std::string resolve_hosts(const std::string& names)
{
    std::string result;
    for (const std::string& name : platform::split_text(names, ",")) {
        std::string addresses = resolve_host(std::string(platform::trim_blanks(name)), true);
        // Hosts with no addresses add nothing, so no empty entries appear between the commas.
        if (addresses.empty())
            continue;
        if (!result.empty())
            result += ",";
        result += addresses;
    }
    return result;
}

} // namespace protocol
