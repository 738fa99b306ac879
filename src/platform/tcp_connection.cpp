/*
 * Implements TcpConnection on a non-blocking IPv4 socket. connect gives each listed address its
 * own deadline, and connect_one resolves it, starts the connection and polls in short slices so
 * that cancelled can be checked. Received bytes go into input_, whose unread part begins at
 * input_start_. receive_available fills that buffer, read_bytes takes bytes from its front and
 * compacts it, and connected drives receive_available. Connecting reports failure as false, while
 * reading and writing throw ConnectionError.
 */
#include "platform/tcp_connection.h"

#include "platform/text.h"
#include "platform/text_split.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = TcpConnection::Clock;

int remaining_ms(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A past deadline gives 0 rather than a negative value, which poll would take as waiting
    // forever.
    return left > 0 ? static_cast<int>(left) : 0;
}

// The comma-separated host list without blanks around each name and without empty names.
std::vector<std::string> split_hosts(const std::string& host)
{
    std::vector<std::string> out;
    // " a, ,b " gives {"a", "b"}.
    for (const auto& piece : split_text(host, ","))
        if (auto name = trim_blanks(piece); !name.empty())
            out.emplace_back(name);
    return out;
}

} // namespace

TcpConnection::~TcpConnection()
{
    close();
}

bool TcpConnection::connect(const std::string& host, std::uint16_t port, int timeout_ms,
                            const std::function<bool()>& cancelled)
{
    close();
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    auto addresses = split_hosts(host);
    // Each address gets its share of what is left, so one that never answers cannot use up
    // the time of the ones after it.
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // With 3000 ms and three addresses the first gets 1000 ms; if it fails after 200 ms, the
        // second gets 2800 / 2 = 1400 ms. An empty list returns false at once.
        auto share = (deadline - Clock::now()) / static_cast<long>(addresses.size() - i);
        if (connect_one(addresses[i], port, Clock::now() + share, cancelled))
            return true;
    }
    return false;
}

bool TcpConnection::connect_one(const std::string& address, std::uint16_t port, Clock::time_point deadline,
                                const std::function<bool()>& cancelled)
{
    addrinfo hints{};
    // Only IPv4 is asked for, and only the first address found is tried.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    sockaddr_in target{};
    std::memcpy(&target, found->ai_addr, sizeof target);
    freeaddrinfo(found);

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    int r = ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
    // A non-blocking connect normally returns EINPROGRESS; immediate success leaves r at 0, and
    // any other error leaves it negative.
    if (r < 0 && errno == EINPROGRESS) {
        constexpr int slice_ms = 20;
        pollfd p{fd, POLLOUT, 0};
        int ready = 0;
        // Slices of at most 20 ms make cancelled be asked that often; min keeps the last slice
        // within the deadline.
        while (ready == 0 && remaining_ms(deadline) > 0 && !(cancelled && cancelled()))
            ready = ::poll(&p, 1, std::min(slice_ms, remaining_ms(deadline)));
        int error = 0;
        socklen_t len = sizeof error;
        // Writability only means the attempt has ended; SO_ERROR tells whether it succeeded.
        if (ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
            r = 0;
    }
    if (r != 0) {
        ::close(fd);
        return false;
    }
    int one = 1;
    // Small requests go out at once instead of waiting to be merged; a failure here is ignored.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    peer_closed_ = false;
    input_.clear();
    input_start_ = 0;
    return true;
}

bool TcpConnection::receive_available()
{
    if (fd_ < 0 || peer_closed_)
        return false;
    std::uint8_t chunk[16384];
    // Bounded per call so a peer that never pauses cannot keep the caller here, and bounded
    // in total so that it cannot grow the buffer without end: what is not taken waits in
    // the system's socket buffer, which slows the peer down.
    for (int reads = 0; reads < 64 && input_buffer_size() < max_buffered; ++reads) {
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            // Once every buffered byte has been read, the buffer is emptied before appending, so
            // consumed bytes do not pile up.
            if (input_start_ > 0 && input_start_ == input_.size()) {
                input_.clear();
                input_start_ = 0;
            }
            input_.insert(input_.end(), chunk, chunk + n);
            continue;
        }
        // A zero return is an orderly shutdown by the peer; other errors count as a closed
        // connection too.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            peer_closed_ = true;
            return false;
        }
        // EAGAIN means nothing more for now; EINTR retries and counts toward the 64 reads.
        if (errno != EINTR)
            return true;
    }
    return true;
}

bool TcpConnection::connected()
{
    bool up = receive_available();
    // After the peer closes, this stays true until the buffered bytes are taken.
    return up || input_buffer_size() > 0;
}

void TcpConnection::read_bytes(std::span<std::uint8_t> out, int timeout_ms)
{
    while (input_buffer_size() < out.size()) {
        if (fd_ < 0 || peer_closed_)
            throw ConnectionError("connection closed");
        pollfd p{fd_, POLLIN, 0};
        // The time-out restarts with each arrival, so it bounds the gap between bytes, not the
        // whole read.
        int r = ::poll(&p, 1, timeout_ms);
        if (r == 0)
            throw ConnectionError("read timed out");
        if (r < 0 && errno != EINTR)
            throw ConnectionError("read failed");
        // Its result is not needed: a closed peer is caught at the top of the loop.
        receive_available();
    }
    if (!out.empty())
        std::memcpy(out.data(), input_.data() + input_start_, out.size());
    input_start_ += out.size();
    if (input_start_ == input_.size()) {
        input_.clear();
        input_start_ = 0;
    } else if (input_start_ > 65536 && input_start_ > input_.size() / 2) {
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(input_start_));
        input_start_ = 0;
    }
}

void TcpConnection::wait_for_input(int timeout_ms, Wakeup& wakeup)
{
    bool listen = fd_ >= 0 && !peer_closed_;
    // poll ignores a negative descriptor, so a closed connection waits only for the wake-up or the
    // time-out.
    pollfd p[2] = {{wakeup.handle(), POLLIN, 0}, {listen ? fd_ : -1, POLLIN, 0}};
    ::poll(p, 2, timeout_ms);
    // Cleared however the wait ended, so a signal raised during it is taken back too.
    wakeup.clear();
}

void TcpConnection::write(std::span<const std::uint8_t> bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (fd_ < 0)
            throw ConnectionError("not connected");
        // MSG_NOSIGNAL turns a send on a closed peer into an error instead of a SIGPIPE that would
        // end the process.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            // Each stall with a full send buffer may last up to 5 s.
            if (::poll(&p, 1, 5000) <= 0)
                throw ConnectionError("write timed out");
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        throw ConnectionError("write failed");
    }
}

void TcpConnection::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Leaves input_ and peer_closed_ as they are; a successful connect_one resets them.
    fd_ = -1;
}

} // namespace platform
