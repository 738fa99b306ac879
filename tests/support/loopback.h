#pragma once

#include <netinet/in.h>

#include <cstdint>

namespace test_support {

// The IPv4 socket address of address (dotted) and port.
sockaddr_in ipv4_address(const char* address, std::uint16_t port);

// A TCP socket listening on address, on a port the system picks; that port is written to
// port. Throws when it cannot listen, so a test never waits on a socket that is not there.
int listen_on_free_port(std::uint16_t& port, int backlog, const char* address = "127.0.0.1");

// A TCP socket bound to the loopback port (0: one the system picks, written to port), not yet
// listening. Others may bind the same port in this way, so that one of them holds it while none
// listens: connections are then refused, as by a server that is not running. Throws when it
// cannot bind.
int bind_shared_loopback_port(std::uint16_t& port);

// A connected TCP socket to the loopback port; -1 when nothing accepts there.
int connect_to_loopback(std::uint16_t port);

} // namespace test_support
