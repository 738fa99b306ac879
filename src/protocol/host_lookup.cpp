#include "protocol/host_lookup.h"

#include "platform/host_lookup.h"

#include <arpa/inet.h>

namespace protocol {

std::string addr_to_str(std::uint32_t address, bool swap)
{
    if (swap)
        address = htonl(address);
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

std::string resolve_host(const std::string& name, bool all)
{
    std::string result;
    for (auto address : platform::lookup_ipv4(name)) {
        if (!result.empty())
            result += ",";
        result += addr_to_str(address, false);
        if (!all)
            break;
    }
    return result;
}

} // namespace protocol
