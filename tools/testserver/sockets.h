#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace testserver {

// A non-blocking listening socket on the address and port; throws std::system_error when the
// address cannot be used.
int listen_on(const std::string& address, std::uint16_t port);
std::uint16_t bound_port(int fd);
// "host:port" of a peer address.
std::string peer_name(const sockaddr_storage& addr);

} // namespace testserver
