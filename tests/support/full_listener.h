#pragma once

#include "loopback.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace test_support {

// A loopback listener whose accept queue is full: further connection attempts to it stay
// pending, as with a server that never answers. On a loopback address of the test's
// choice, on a port chosen by the system.
class FullListener {
public:
    explicit FullListener(const char* address = "127.0.0.1")
    {
        listen_fd_ = listen_on_free_port(port_, 0, address);
        const sockaddr_in addr = ipv4_address(address, port_);
        for (int i = 0; i < 4; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(fd);
        }
    }
    ~FullListener()
    {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listen_fd_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    std::uint16_t port() const { return port_; }

private:
    int listen_fd_;
    std::uint16_t port_;
    std::vector<int> fillers_;
};

// A loopback listener that completes every connection in the system's accept queue and
// never accepts or answers.
class SilentListener {
public:
    SilentListener(const char* address, std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in addr = ipv4_address(address, port);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 8) == 0;
    }
    ~SilentListener() { ::close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

} // namespace test_support
