#include "server.h"

#include "sockets.h"

#include "platform/date_time.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace testserver {
namespace {

constexpr std::size_t read_chunk = 64 * 1024;

// How often the door is looked at while requests are answered: often enough that a login waits
// for little more than the request in progress, seldom enough that cheap requests do not pay
// for it.
constexpr auto door_interval = std::chrono::milliseconds(1);

[[noreturn]] void throw_errno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Log lines show what clients sent; control characters would forge or break lines.
std::string printable(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
    return text;
}

} // namespace

struct Server::Connection {
    int fd = -1;
    Session session;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;
    std::size_t sent = 0; // bytes of out already written
    Clock last_input = 0;
    Clock packet_started = 0; // when the unfinished packet at the front of in began; 0: none
    bool had_turn = false;
    bool at_door = true;      // watched by the door until its first whole request
    bool backlog = false;     // whole requests wait in `in`; the connection is in the turn queue
    bool held_back = false;   // requests were left over from its last turn
    std::uint32_t events = 0; // what the connection is watched for

    std::size_t pending() const { return out.size() - sent; }
};

Server::Server(Store& store, const PlaceNames& places, ServerOptions options, std::ostream& log)
    : handler_(store, places)
    , options_(std::move(options))
    , log_(log)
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
    reserve_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
    door_fd_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event wake_ev{EPOLLIN, {.ptr = &wake_read_}};
    epoll_event door_ev{EPOLLIN, {.ptr = &door_fd_}};
    epoll_event listen_ev{EPOLLIN, {.ptr = &listen_fd_}};
    if (epoll_fd_ < 0 || door_fd_ < 0 || epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_read_, &wake_ev) != 0 ||
        epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, door_fd_, &door_ev) != 0 ||
        epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, listen_fd_, &listen_ev) != 0) {
        auto err = errno;
        for (int fd : {door_fd_, epoll_fd_, reserve_fd_, listen_fd_, wake_read_, wake_write_})
            if (fd >= 0)
                close(fd);
        errno = err;
        throw_errno("cannot watch the sockets");
    }
}

Server::~Server()
{
    for (const auto& [_, c] : connections_)
        close(c->fd);
    close(listen_fd_);
    close(wake_read_);
    close(wake_write_);
    if (reserve_fd_ >= 0)
        close(reserve_fd_);
    close(door_fd_);
    close(epoll_fd_);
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
    std::vector<epoll_event> events(256);
    last_sweep_ = platform::now();
    while (!stop_requested_.load()) {
        int n = epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()), wait_ms(platform::now()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw_errno("epoll_wait failed");
        }
        auto now = platform::now();
        start_round();
        for (int i = 0; i < n && !stop_requested_.load(); ++i) {
            const auto& event = events[static_cast<std::size_t>(i)];
            // The door is looked at between turns.
            const bool door = event.data.ptr == &door_fd_ || event.data.ptr == &listen_fd_;
            if (event.data.ptr == &wake_read_) {
                std::array<char, 64> drain;
                while (read(wake_read_, drain.data(), drain.size()) > 0) {
                }
            } else if (auto* c = static_cast<Connection*>(event.data.ptr); !door && !take_in(*c, event.events, now)) {
                // epoll names a descriptor once per call, so no later event of this batch is its.
                drop(*c, "disconnected");
            }
        }
        take_turns(now);
        for (auto* c : sweep(now))
            drop(*c, "disconnected");
    }
    for (const auto& [_, c] : connections_)
        close(c->fd);
    connections_.clear();
    queue_ = {};
    answered_.clear();
}

// Reading only queues a connection's requests; they are answered in turns, so that what one
// round of reading brings in cannot hold up the round after it. Requests already waiting are
// answered before more is read.
bool Server::take_in(Connection& c, std::uint32_t ev, Clock now)
{
    if (ev & EPOLLIN) {
        if (!c.backlog && !receive(c, now))
            return false;
    } else if (ev & (EPOLLERR | EPOLLHUP)) {
        return false;
    }
    if (c.pending() && !flush(c))
        return false;
    queue_if_whole(c, now);
    watch(c);
    return true;
}

void Server::queue_if_whole(Connection& c, Clock now)
{
    if (c.backlog)
        return;
    if (auto packet = protocol::first_packet(c.in)) {
        c.backlog = true;
        c.packet_started = 0;
        bool login = !c.had_turn && protocol::read_head(*packet)->cmd == protocol::cmd_login;
        queue_.push(&c, login ? TurnQueue<Connection>::Lane::login : TurnQueue<Connection>::Lane::ready);
        if (c.at_door)
            let_in(c);
    } else if (!c.in.empty() && !c.packet_started) {
        c.packet_started = now;
    }
}

// Newcomers are let in and their logins answered first, and again between turns whenever the
// door calls. At most one turn per connection and turns_per_round turns in all, then the server
// looks for input from those already connected again; while newcomers are left knocking for
// want of this round's accepts, after one turn, which the knocking cuts short.
void Server::take_turns(Clock now)
{
    bool all_in = true;
    for (std::size_t t = 0; t < std::max<std::size_t>(options_.turns_per_round, 1) && !stop_requested_.load(); ++t) {
        if (t == 0 || door_calls())
            all_in = admit(now);
        if (!all_in && turn_taken_)
            break;
        Connection* c = queue_.next();
        if (!c)
            break;
        turn_taken_ = true;
        take_turn(*c, now, options_.packets_per_turn);
    }
    for (auto* c : answered_)
        queue_.push(c, TurnQueue<Connection>::Lane::waiting);
    answered_.clear();
}

// Logins cost little, and each connection sends its first one once, so they do not count as
// turns: what newcomers cost the others is bounded by how many are let in per round.
void Server::answer_logins(Clock now)
{
    for (Connection* c; !stop_requested_.load() && (c = queue_.next_login());)
        take_turn(*c, now, 1);
}

void Server::take_turn(Connection& c, Clock now, std::size_t packets)
{
    if (!answer(c, now, packets))
        drop(c, "disconnected");
    else if (c.backlog)
        answered_.push_back(&c);
}

bool Server::answer(Connection& c, Clock now, std::size_t packets)
{
    c.had_turn = true;
    if (!process(c, now, packets) || (c.pending() && !flush(c)))
        return false;
    c.held_back = c.backlog;
    watch(c);
    return true;
}

// A client with requests left over from its turn is not read from until they are answered, so a
// flood is held back by its own connection instead of by the server's memory. Until that turn
// it stays watched: most requests are answered in one turn, and so cost no change of the watch.
void Server::watch(Connection& c)
{
    std::uint32_t want = (c.held_back ? 0u : std::uint32_t{EPOLLIN}) | (c.pending() ? std::uint32_t{EPOLLOUT} : 0u);
    if (want == c.events)
        return;
    epoll_event ev{want, {.ptr = &c}};
    epoll_ctl(c.at_door ? door_fd_ : epoll_fd_, EPOLL_CTL_MOD, c.fd, &ev);
    c.events = want;
}

// Its first request came: from now on it is looked at with those already connected.
void Server::let_in(Connection& c)
{
    epoll_ctl(door_fd_, EPOLL_CTL_DEL, c.fd, nullptr);
    epoll_event ev{c.events, {.ptr = &c}};
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, c.fd, &ev);
    c.at_door = false;
}

// Deadlines are checked a few times per deadline, not every round, so that a round costs what
// its active clients cost however many idle ones there are.
std::vector<Server::Connection*> Server::sweep(Clock now)
{
    std::vector<Connection*> gone;
    if (platform::milliseconds_between(now, last_sweep_) < sweep_ms())
        return gone;
    last_sweep_ = now;
    for (const auto& [_, c] : connections_)
        if (!within_deadlines(*c, now))
            gone.push_back(c.get());
    return gone;
}

std::int64_t Server::sweep_ms() const
{
    return std::max<std::int64_t>(1, std::min(options_.packet_deadline, options_.idle_deadline).count() / 4);
}

int Server::wait_ms(Clock now) const
{
    if (!queue_.empty())
        return 0;
    if (connections_.empty())
        return -1;
    auto left = sweep_ms() - platform::milliseconds_between(now, last_sweep_);
    return static_cast<int>(std::clamp<std::int64_t>(left + 1, 0, std::numeric_limits<int>::max()));
}

bool Server::within_deadlines(const Connection& c, Clock now) const
{
    if (c.packet_started && platform::milliseconds_between(now, c.packet_started) > options_.packet_deadline.count())
        return false;
    return c.backlog || platform::milliseconds_between(now, c.last_input) <= options_.idle_deadline.count();
}

void Server::drop(Connection& c, const std::string& why)
{
    log_line(&c, why);
    // Only a connection with requests to answer can be in the queue or wait for the next round.
    if (c.backlog) {
        queue_.remove(&c);
        std::erase(answered_, &c);
    }
    room_.left(&c);
    close(c.fd);
    connections_.erase(&c);
}

bool Server::make_room(Clock now)
{
    Connection* c = room_.giver(now);
    if (!c)
        return false;
    drop(*c, "dropped to make room for a newcomer");
    return true;
}

// Out of descriptors, accept() fails whether a client waits or not. The reserve descriptor is
// given up for a moment to see: a waiting client gets in when a connection that never logged
// in makes room, else it is closed at once; either way epoll does not report it again and
// again.
bool Server::accept_with_reserve(Clock now)
{
    if (reserve_fd_ < 0)
        return false;
    close(reserve_fd_);
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    bool room = fd >= 0 && make_room(now);
    reserve_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (room) {
        add_connection(fd, addr, now);
    } else {
        close(fd);
        log_line(nullptr, "refused a client: no descriptor left");
    }
    return true;
}

void Server::start_round()
{
    accepts_left_ = std::max<std::size_t>(options_.accepts_per_round, 1) - std::exchange(late_accepts_, 0);
    turn_taken_ = false;
}

// Newcomers are taken in after the connections at the door were read, as making room for one
// may drop any of those.
bool Server::admit(Clock now)
{
    door_looked_at_ = std::chrono::steady_clock::now();
    std::array<epoll_event, 256> events;
    int n = epoll_wait(door_fd_, events.data(), static_cast<int>(events.size()), 0);
    for (int i = 0; i < n; ++i) {
        const auto& event = events[static_cast<std::size_t>(i)];
        if (auto* c = static_cast<Connection*>(event.data.ptr); !take_in(*c, event.events, now))
            drop(*c, "disconnected");
    }
    bool all_in = accept_clients(now);
    answer_logins(now);
    return all_in;
}

// Looked at between turns and between the requests of one turn: whether a newcomer knocks or a
// connection at the door sent something. Once no one was found, not again for door_interval;
// once someone was, until admit() lets them in. A newcomer left knocking for want of this
// round's accepts cuts the round's turn short, so that a burst of connects gets in at
// accepts_per_round newcomers per millisecond or so of requests answered.
bool Server::door_calls()
{
    auto now = std::chrono::steady_clock::now();
    if (now - door_looked_at_ < door_interval)
        return false;
    std::array<pollfd, 2> fds{{{door_fd_, POLLIN, 0}, {listen_fd_, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), 0) > 0)
        return true;
    door_looked_at_ = now;
    return false;
}

// A few newcomers per round: the rest wait in the listen backlog, which the door reports again
// at once, while the requests of those already connected are answered. Those taken in after the
// round's first turn count against the next round, so that no connection sees more than
// accepts_per_round come in between its turn in one round and its turn in the next.
bool Server::accept_clients(Clock now)
{
    for (; accepts_left_ > 0; --accepts_left_) {
        if (!accept_client(now))
            return true;
        late_accepts_ += turn_taken_ ? 1 : 0;
    }
    pollfd listening{listen_fd_, POLLIN, 0};
    return poll(&listening, 1, 0) <= 0;
}

// False when no client was waiting.
bool Server::accept_client(Clock now)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int fd;
    do
        fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return (errno == EMFILE || errno == ENFILE) && accept_with_reserve(now);
    if (connections_.size() >= options_.max_clients && !make_room(now)) {
        close(fd);
        log_line(nullptr, "refused a client: too many connections");
        return true;
    }
    add_connection(fd, addr, now);
    return true;
}

void Server::add_connection(int fd, const sockaddr_storage& addr, Clock now)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->session.id = ++next_session_;
    c->session.peer = peer_name(addr);
    c->last_input = now;
    c->events = EPOLLIN;
    epoll_event ev{EPOLLIN, {.ptr = c.get()}};
    if (epoll_ctl(door_fd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
        close(fd);
        return;
    }
    log_line(c.get(), "connected");
    auto& added = *c;
    connections_.emplace(&added, std::move(c));
    room_.arrived(&added, now);
    // A client sends its login right after connecting: read now, it is answered before the next
    // turn.
    if (!take_in(added, EPOLLIN, now))
        drop(added, "disconnected");
}

bool Server::receive(Connection& c, Clock now)
{
    std::array<std::uint8_t, read_chunk> chunk;
    auto n = recv(c.fd, chunk.data(), chunk.size(), 0);
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.last_input = now;
    room_.heard_from(&c);
    c.in.insert(c.in.end(), chunk.begin(), chunk.begin() + n);
    if (c.in.size() > options_.max_receive_buffer) {
        log_line(&c, "dropped: too much unprocessed input");
        return false;
    }
    return true;
}

bool Server::process(Connection& c, Clock now, std::size_t packets)
{
    std::size_t at = 0;
    std::size_t answered = 0;
    std::span<const std::uint8_t> bytes(c.in);
    auto turn = std::max<std::size_t>(packets, 1);
    std::optional<std::span<const std::uint8_t>> packet;
    while ((packet = protocol::first_packet(bytes.subspan(at))) && answered < turn && !stop_requested_.load() &&
           (answered == 0 || !door_calls())) {
        RequestHandler::Outcome outcome;
        auto account = c.session.user_id;
        try {
            outcome = handler_.handle(c.session, *packet, c.out);
        } catch (const std::exception& e) {
            log_line(&c, std::string("dropped: the answer failed: ") + e.what());
            return false;
        }
        log_line(&c, outcome.log);
        if (!outcome.well_formed)
            return false;
        if (c.session.user_id != account)
            room_.logged_in(&c, c.session.user_id);
        at += packet->size();
        ++answered;
        // Checked per request, so one batch of small requests cannot pile up huge answers.
        if (c.pending() > options_.max_send_queue && (!flush(c) || c.pending() > options_.max_send_queue)) {
            log_line(&c, "dropped: it does not read its answers");
            return false;
        }
    }
    c.backlog = packet.has_value();
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(at));
    if (c.backlog || c.in.empty())
        c.packet_started = 0;
    else if (at > 0 || !c.packet_started)
        c.packet_started = now;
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
