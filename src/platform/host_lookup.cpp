/*
 * Resolves a name through getaddrinfo limited to AF_INET, so each result's ai_addr can be read as
 * a sockaddr_in, and returns every address once, in the resolver's order.
 */
#include "platform/host_lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

std::vector<std::uint32_t> lookup_ipv4(const std::string& name)
{
    std::vector<std::uint32_t> out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // An empty name returns no addresses without asking the resolver.
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return out;
    for (addrinfo* a = found; a; a = a->ai_next) {
        auto address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        // getaddrinfo repeats an address once per socket type unless told one; keep the first.
        bool seen = false;
        for (auto known : out)
            seen = seen || known == address;
        if (!seen)
            out.push_back(address);
    }
    freeaddrinfo(found);
    return out;
}

} // namespace platform
