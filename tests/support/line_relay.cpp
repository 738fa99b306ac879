#include "line_relay.h"

#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <list>
#include <vector>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// One client connection and its connection to the server. The server's bytes wait in
// held until their time has come, so that a slow line delays them without reordering.
struct LineRelay::Pair {
    int client = -1;
    int server = -1;
    std::deque<std::pair<Clock::time_point, std::vector<std::uint8_t>>> held;

    ~Pair()
    {
        ::close(client);
        ::close(server);
    }
};

LineRelay::LineRelay(std::uint16_t server_port)
    : server_port_(server_port)
{
    listen_fd_ = bind_shared_loopback_port(port_);
    take_connections();
    thread_ = std::thread([this] { run(); });
}

LineRelay::~LineRelay()
{
    stop_ = true;
    thread_.join();
    ::close(listen_fd_);
}

// One loop over every socket; a pair whose either end fails is dropped whole, so the client
// sees the server close and the server sees the client go.
void LineRelay::run()
{
    std::list<Pair> pairs;
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (!stop_) {
        const Mode mode = mode_;
        if (mode == Mode::cut) {
            refuse_connections();
            pairs.clear();
        } else {
            take_connections();
        }
        std::vector<pollfd> fds{{listening_ ? listen_fd_ : -1, POLLIN, 0}};
        const bool moves = mode == Mode::pass || mode == Mode::hold;
        if (moves)
            for (Pair& p : pairs)
                fds.insert(fds.end(), {{p.client, POLLIN, 0}, {p.server, POLLIN, 0}});
        ::poll(fds.data(), fds.size(), 5);
        if (moves)
            pass_bytes(pairs, fds, buffer);
        if (fds[0].revents & POLLIN)
            accept_client(pairs);
    }
}

// A connection accepted and closed at once would look to the client like a server that drops
// it at the login; a server that is not running refuses it. A second socket keeps the port
// while none listens, so that nothing else takes it before the line is restored.
void LineRelay::refuse_connections()
{
    if (!listening_)
        return;
    std::uint16_t port = port_;
    const int holder = bind_shared_loopback_port(port);
    ::close(listen_fd_);
    listen_fd_ = holder;
    listening_ = false;
}

void LineRelay::take_connections()
{
    if (listening_)
        return;
    if (::listen(listen_fd_, 16) != 0)
        throw std::runtime_error("the line relay cannot listen");
    listening_ = true;
}

void LineRelay::accept_client(std::list<Pair>& pairs)
{
    int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    ++connections_;
    int server = connect_to_loopback(server_port_);
    if (client < 0 || server < 0) {
        ::close(client);
        ::close(server);
        return;
    }
    Pair& pair = pairs.emplace_back();
    pair.client = client;
    pair.server = server;
}

// fds holds the listening socket, then both ends of every pair in the list's order. During a
// hold the server's bytes only join held. The mode is read again after each read, as a hold
// may have begun during the poll.
void LineRelay::pass_bytes(std::list<Pair>& pairs, const std::vector<pollfd>& fds, std::vector<std::uint8_t>& buffer)
{
    const auto now = Clock::now();
    const auto readable = [&](std::size_t i) { return (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0; };
    std::size_t i = 1;
    for (auto it = pairs.begin(); it != pairs.end(); i += 2) {
        bool ok = true;
        if (readable(i)) {
            ssize_t n = ::recv(it->client, buffer.data(), buffer.size(), 0);
            ok = n > 0 && ::send(it->server, buffer.data(), static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
            asked_ = asked_ || (ok && mode_ == Mode::hold);
        }
        if (ok && readable(i + 1)) {
            ssize_t n = ::recv(it->server, buffer.data(), buffer.size(), 0);
            ok = n > 0;
            answered_ = answered_ || (ok && mode_ == Mode::hold && asked_);
            if (ok)
                it->held.emplace_back(now + std::chrono::milliseconds(delay_ms_.load()),
                                      std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n));
        }
        while (ok && mode_ != Mode::hold && !it->held.empty() && it->held.front().first <= now) {
            const auto& bytes = it->held.front().second;
            ok = ::send(it->client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
            it->held.pop_front();
        }
        it = ok ? std::next(it) : pairs.erase(it);
    }
}

} // namespace test_support
