/*
 * Drives load against the test server over loopback. Peer wraps a connected socket with Nagle's
 * delay turned off, plus a receive buffer that it splits into whole packets, counting result
 * replies as answers. closed_loop keeps exactly one request outstanding per peer until each has
 * done its rounds, and the builder functions produce the request packets it sends.
 */
#include "load_driver.h"

#include "loopback.h"

#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/requests.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace testserver_bench {

Peer::Peer(std::uint16_t port)
{
    fd_ = test_support::connect_to_loopback(port);
    if (fd_ < 0)
        throw std::runtime_error("cannot connect to the test server");
    int one = 1;
    // TCP_NODELAY sends each small request at once instead of waiting to coalesce it; the call's
    // result is not checked.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Peer::~Peer()
{
    if (fd_ >= 0)
        close(fd_);
}

// The moved-from fd becomes -1 so its destructor leaves the socket open; a vector<Peer> moves its
// peers whenever it grows.
Peer::Peer(Peer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , in_(std::move(other.in_))
{
}

void Peer::send_all(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error rather than SIGPIPE; a
        // partial send just moves the span forward, and EINTR is retried.
        auto n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("the server dropped a benchmark client");
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

std::size_t Peer::read_answers()
{
    std::array<std::uint8_t, 65536> chunk;
    // MSG_DONTWAIT makes an empty socket return -1 at once, which reports 0 answers; any other
    // error reports 0 too.
    auto n = recv(fd_, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (n == 0)
        throw std::runtime_error("the server dropped a benchmark client");
    if (n < 0)
        return 0;
    in_.insert(in_.end(), chunk.begin(), chunk.begin() + n);
    std::size_t answers = 0;
    std::size_t at = 0;
    // Walks the whole packets from `at` onward; a trailing partial packet stays in in_ until more
    // bytes arrive, and packets other than results are consumed without being counted.
    while (auto p = protocol::first_packet(std::span<const std::uint8_t>(in_).subspan(at))) {
        if (protocol::read_head(*p)->cmd == protocol::reply_result)
            ++answers;
        at += p->size();
    }
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(at));
    return answers;
}

std::size_t Peer::await_answer()
{
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        // A readable socket may still hold only part of an answer, so the wait repeats until
        // read_answers completes at least one.
        poll(&p, 1, -1);
        if (auto n = read_answers(); n > 0)
            return n;
    }
}

void closed_loop(std::vector<Peer>& peers, const Bytes& request, std::size_t rounds)
{
    // left[i] is the number of rounds still owed by peer i.
    std::vector<std::size_t> left(peers.size(), rounds);
    std::vector<pollfd> fds;
    std::size_t busy = 0;
    // With rounds == 0 nothing is sent and busy stays 0, so the loop below never runs.
    for (std::size_t i = 0; i < peers.size() && rounds > 0; ++i, ++busy)
        peers[i].send_all(request);
    while (busy > 0) {
        fds.clear();
        for (const auto& p : peers)
            fds.push_back({p.fd(), POLLIN, 0});
        // The poll set covers every peer on every pass, finished ones included.
        poll(fds.data(), fds.size(), -1);
        for (std::size_t i = 0; i < peers.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            // Each answer uses up a round: with rounds = 2 the first answer drops left to 1 and
            // sends again, and the second drops it to 0 and retires the peer; any surplus answers
            // are ignored.
            for (auto done = peers[i].read_answers(); done > 0 && left[i] > 0; --done) {
                if (--left[i] > 0)
                    peers[i].send_all(request);
                else
                    --busy;
            }
        }
    }
}

Bytes echo_request()
{
    return protocol::build_packet([](auto b) { return protocol::make_cmd_echo(b, 1); });
}

Bytes login_request(const char* user, const char* pass)
{
    return protocol::build_packet([&](auto b) {
        return protocol::make_cmd_login(b, 1, {user, pass, "1", "2017-05-25"});
    });
}

Bytes city_load_request(std::int32_t city)
{
    return protocol::build_packet([&](auto b) {
        return protocol::make_cmd_get_city_msg(b, 1, {city, 0, INT32_MAX, 50});
    });
}

Bytes search_request(std::int32_t city, const char* word)
{
    // Only city, keyword, end_id and count are set; the other fields keep their defaults.
    protocol::SearchMsgRequest q;
    q.city_id = city;
    q.keyword = word;
    q.end_id = INT64_MAX;
    q.count = 50;
    return protocol::build_packet([&](auto b) { return protocol::make_cmd_search_msg(b, 1, q); });
}

} // namespace testserver_bench
