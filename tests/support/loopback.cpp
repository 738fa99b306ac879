/*
 * Makes loopback TCP sockets for the test fixtures: one helper builds the address, two makers read
 * the port the system chose back through getsockname and throw on failure, and the connector
 * returns -1 instead.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

sockaddr_in ipv4_address(const char* address, std::uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // htons puts the port in network byte order, and ntohs turns it back when it is read.
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    return addr;
}

int listen_on_free_port(std::uint16_t& port, int backlog, const char* address)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = ipv4_address(address, 0);
    socklen_t len = sizeof addr;
    // Any failing step closes the socket before the throw, so no descriptor is left open.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(std::string("cannot listen on ") + address);
    }
    port = ntohs(addr.sin_port);
    return fd;
}

int bind_shared_loopback_port(std::uint16_t& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in addr = ipv4_address("127.0.0.1", port);
    socklen_t len = sizeof addr;
    // SO_REUSEPORT is set before bind, so other sockets set the same way can bind this port too;
    // nothing listens yet, so connections are refused.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

int connect_to_loopback(std::uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = ipv4_address("127.0.0.1", port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    // A failed connect closes its socket before returning -1.
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace test_support
