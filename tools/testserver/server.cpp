#include "server.h"

#include "protocol/head_rec.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

namespace testserver {
namespace {

constexpr std::size_t read_chunk = 64 * 1024;

[[noreturn]] void throw_errno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

int listen_on(const std::string& address, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
        throw std::system_error(EINVAL, std::generic_category(), "cannot use address " + address + ": " + gai_strerror(rc));
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
    int err = EADDRNOTAVAIL;
    for (auto* ai = found; ai; ai = ai->ai_next) {
        int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0)
            return fd;
        err = errno;
        close(fd);
    }
    errno = err;
    throw_errno("cannot listen on " + address + " port " + std::to_string(port));
}

std::uint16_t bound_port(int fd)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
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

// Log lines show what clients sent; control characters would forge or break lines.
std::string printable(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
    return text;
}

} // namespace

struct Server::Connection {
    int fd = -1;
    Session session;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;
    std::size_t sent = 0; // bytes of out already written
    std::size_t pending() const { return out.size() - sent; }
};

Server::Server(Store& store, const PlaceNames& places, ServerOptions options, std::ostream& log)
    : handler_(store, places), options_(std::move(options)), log_(log)
{
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
        throw_errno("cannot create the wake-up pipe");
    wake_read_ = wake[0];
    wake_write_ = wake[1];
    try {
        listen_fd_ = listen_on(options_.listen_address, options_.port);
    } catch (...) {
        close(wake_read_);
        close(wake_write_);
        throw;
    }
    port_ = bound_port(listen_fd_);
}

Server::~Server()
{
    for (auto& c : connections_)
        close(c->fd);
    close(listen_fd_);
    close(wake_read_);
    close(wake_write_);
}

void Server::stop()
{
    stop_requested_.store(true);
    char byte = 1;
    [[maybe_unused]] auto n = write(wake_write_, &byte, 1);
}

void Server::log_line(const Connection* c, const std::string& text)
{
    if (!options_.verbose)
        return;
    std::string line = c ? "[client " + std::to_string(c->session.id) + " " + c->session.peer + "] " : "";
    log_ << line << printable(text) << '\n' << std::flush;
}

void Server::run()
{
    std::vector<pollfd> fds;
    while (!stop_requested_.load()) {
        fds.clear();
        fds.push_back({wake_read_, POLLIN, 0});
        fds.push_back({listen_fd_, POLLIN, 0});
        for (const auto& c : connections_)
            fds.push_back({c->fd, static_cast<short>(POLLIN | (c->pending() ? POLLOUT : 0)), 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw_errno("poll failed");
        }
        if (fds[0].revents) {
            std::array<char, 64> drain;
            while (read(wake_read_, drain.data(), drain.size()) > 0) {
            }
        }
        // Only the connections polled this round; accepted ones join the next round.
        std::vector<bool> keep(connections_.size(), true);
        for (std::size_t i = 0; i < keep.size(); ++i) {
            auto& c = *connections_[i];
            auto ev = fds[i + 2].revents;
            if (ev & POLLIN)
                keep[i] = receive(c);
            else if (ev & (POLLERR | POLLHUP | POLLNVAL))
                keep[i] = false;
            if (keep[i] && (ev & POLLOUT))
                keep[i] = flush(c);
        }
        for (std::size_t i = keep.size(); i-- > 0;) {
            if (keep[i])
                continue;
            log_line(connections_[i].get(), "disconnected");
            close(connections_[i]->fd);
            connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (fds[1].revents & POLLIN)
            accept_clients();
    }
    for (auto& c : connections_)
        close(c->fd);
    connections_.clear();
}

void Server::accept_clients()
{
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (connections_.size() >= options_.max_clients) {
            close(fd);
            log_line(nullptr, "refused a client: too many connections");
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->session.id = ++next_session_;
        c->session.peer = peer_name(addr);
        log_line(c.get(), "connected");
        connections_.push_back(std::move(c));
    }
}

bool Server::receive(Connection& c)
{
    std::array<std::uint8_t, read_chunk> chunk;
    auto n = recv(c.fd, chunk.data(), chunk.size(), 0);
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.in.insert(c.in.end(), chunk.begin(), chunk.begin() + n);
    if (c.in.size() > options_.max_receive_buffer) {
        log_line(&c, "dropped: too much unprocessed input");
        return false;
    }
    return process(c) && flush(c);
}

bool Server::process(Connection& c)
{
    std::size_t at = 0;
    std::span<const std::uint8_t> bytes(c.in);
    while (auto packet = protocol::first_packet(bytes.subspan(at))) {
        RequestHandler::Outcome outcome;
        try {
            outcome = handler_.handle(c.session, *packet, c.out);
        } catch (const std::exception& e) {
            log_line(&c, std::string("dropped: the answer failed: ") + e.what());
            return false;
        }
        log_line(&c, outcome.log);
        if (!outcome.well_formed)
            return false;
        at += packet->size();
        // Checked per request, so one batch of small requests cannot pile up huge answers.
        if (c.pending() > options_.max_send_queue && (!flush(c) || c.pending() > options_.max_send_queue)) {
            log_line(&c, "dropped: it does not read its answers");
            return false;
        }
    }
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool Server::flush(Connection& c)
{
    while (c.pending()) {
        auto n = send(c.fd, c.out.data() + c.sent, c.pending(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            // Drops what went out already, so a slow reader costs only its unsent bytes.
            if (c.sent >= read_chunk) {
                c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.sent));
                c.sent = 0;
            }
            return true;
        }
        c.sent += static_cast<std::size_t>(n);
    }
    c.out.clear();
    c.sent = 0;
    return true;
}

} // namespace testserver
