/*
 * Opens the non-blocking listening socket, reads back the port it got, and formats peer addresses
 * as "host:port" for log lines.
 */
#include "sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <memory>
#include <system_error>

namespace testserver {

int listen_on(const std::string& address, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV: the port is passed as digits, so getaddrinfo does no service-name lookup.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
        throw std::system_error(EINVAL, std::generic_category(),
                                "cannot use address " + address + ": " + gai_strerror(rc));
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
    // Starts as EADDRNOTAVAIL so that an empty candidate list still throws a fitting code. Each
    // failing candidate overwrites it, so the error thrown is the last candidate's.
    int err = EADDRNOTAVAIL;
    for (auto* ai = found; ai; ai = ai->ai_next) {
        int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        int one = 1;
        // SO_REUSEADDR lets a restarted server bind the port again while old connections linger in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The first address that both binds and listens is used and the rest are never tried. For
        // example, a name resolving to both an IPv6 and an IPv4 address listens on only one of
        // them.
        if (bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0)
            return fd;
        err = errno;
        close(fd);
    }
    errno = err;
    throw std::system_error(errno, std::generic_category(),
                            "cannot listen on " + address + " port " + std::to_string(port));
}

// With port 0 the system picks the port, and this is the only way to learn it.
std::uint16_t bound_port(int fd)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Any family other than IPv6 is read as IPv4.
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

std::string peer_name(const sockaddr_storage& addr)
{
    char host[INET6_ADDRSTRLEN] = "?";
    std::uint16_t port = 0;
    if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
        port = ntohs(a->sin6_port);
    } else {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
        port = ntohs(a->sin_port);
    }
    return std::string(host) + ":" + std::to_string(port);
}

} // namespace testserver
