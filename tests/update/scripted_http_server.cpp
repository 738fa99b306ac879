/*
 * Serves scripted HTTP replies on a loopback port from one background thread, one connection at a
 * time. The constructor makes the stop pipe and the listening socket before it starts the thread.
 * serve accepts a client, and answer reads the request head, copies the path's Reply under the
 * mutex and writes the head and body; when the reply trickles, it pauses before each piece. Every
 * wait also polls the stop pipe, so the destructor's one byte ends whichever wait the thread is
 * in. The mutex guards replies_, sent_ and clock_, which the test's thread also touches.
 */
#include "scripted_http_server.h"

#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace update_test {
namespace {

// Waits until fd is ready for `events` or the stop pipe is written; false on the stop.
bool wait_for(int fd, short events, int stop_fd, int timeout_ms = -1)
{
    pollfd fds[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
    // A negative fd is ignored by poll, so wait_for(-1, 0, stop, ms) is a sleep that only a stop
    // cuts short.
    poll(fds, 2, timeout_ms);
    // Only the stop decides the result: a timeout or an error on fd also gives true, and the
    // caller learns of a dead client from its next recv or send.
    return fds[1].revents == 0;
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
    EXPECT_EQ(pipe(stop_pipe_), 0);
    listen_fd_ = test_support::listen_on_free_port(port_, 8);
    // The thread starts last, once listen_fd_ and port_ are set.
    thread_ = std::thread([this] { serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    char byte = 0;
    // The byte is never read, so the pipe stays readable and every later wait returns false,
    // ending serve and any answer in progress before join.
    EXPECT_EQ(write(stop_pipe_[1], &byte, 1), 1);
    thread_.join();
    for (int fd : {listen_fd_, stop_pipe_[0], stop_pipe_[1]})
        close(fd);
}

std::string ScriptedHttpServer::base_url() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void ScriptedHttpServer::put(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex_);
    replies_[path] = reply;
}

void ScriptedHttpServer::pace_by(TrickleClock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

std::size_t ScriptedHttpServer::sent(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto it = sent_.find(path);
    return it == sent_.end() ? 0 : it->second;
}

void ScriptedHttpServer::serve()
{
    while (wait_for(listen_fd_, POLLIN, stop_pipe_[0])) {
        // The client is nonblocking, so recv and send never hold the thread; wait_for does the
        // waiting in their stead.
        int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            continue;
        answer(client);
        // The close ends each answer, which is how a body without Content-Length ends.
        close(client);
    }
}

bool ScriptedHttpServer::send_all(int client, const char* data, std::size_t size)
{
    while (size > 0) {
        if (!wait_for(client, POLLOUT, stop_pipe_[0]))
            return false;
        // MSG_NOSIGNAL makes a write to a closed client fail with an error rather than raise
        // SIGPIPE in the test process.
        ssize_t n = send(client, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Waits out a trickle's pause: on the clock the server is paced by, at once but not before the
// fetch has read the time since the last piece. False when the server stops first, or the
// client goes away: with the request read whole, the client has nothing more to say.
bool ScriptedHttpServer::pause(int client, std::chrono::milliseconds trickle)
{
    std::optional<TrickleClock> clock;
    {
        std::lock_guard lock(mutex_);
        // The clock is copied so that the poll below holds no lock; copies share one time, so
        // advancing this copy advances the test's clock.
        clock = clock_;
    }
    if (!clock)
        return wait_for(-1, 0, stop_pipe_[0], int(trickle.count()));
    pollfd fds[3] = {{clock->read_signal(), POLLIN, 0}, {client, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    // It waits for the fetch to read the clock. The request was read whole, so a readable client
    // has closed or sent more.
    poll(fds, 3, -1);
    if (fds[1].revents != 0 || fds[2].revents != 0)
        return false;
    // The count is drained before the clock is advanced, so the next pause waits for a read made
    // after this piece.
    clock->forget_reads();
    clock->advance(trickle);
    return true;
}

void ScriptedHttpServer::answer(int client)
{
    std::string request;
    char buffer[4096];
    // Only the head is read, up to its blank line; a stop or a closed client ends the loop early.
    while (request.find("\r\n\r\n") == std::string::npos && wait_for(client, POLLIN, stop_pipe_[0])) {
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const auto path_start = request.find(' ') + 1;
    // The path lies between the first two spaces of the request line: "GET /QOR/QOR.exe HTTP/1.1"
    // gives "/QOR/QOR.exe".
    const std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);
    Reply reply;
    {
        std::lock_guard lock(mutex_);
        auto it = replies_.find(path);
        if (it == replies_.end()) {
            constexpr std::string_view not_found = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            send_all(client, not_found.data(), not_found.size());
            return;
        }
        reply = it->second;
        // The count starts again at 0 on each request, so sent tells of the last one only.
        sent_[path] = 0;
    }
    const std::size_t length = reply.filler ? reply.filler : reply.body.size();
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    if (reply.announce_length)
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    head += "\r\n";
    if (!send_all(client, head.data(), head.size()))
        return;
    const std::vector<char> filler(64 * 1024, 'x');
    const bool trickled = reply.trickle.count() > 0;
    // Without a trickle, piece is ignored and 64 KiB goes per send. With one, piece is capped at
    // the filler's size: piece 1 and 300 bytes of filler make 300 pauses, each followed by one
    // byte.
    const std::size_t most = trickled ? std::min(reply.piece, filler.size()) : filler.size();
    for (std::size_t done = 0; done < length;) {
        if (trickled && !pause(client, reply.trickle))
            return;
        const std::size_t n = std::min(most, length - done);
        if (!send_all(client, reply.filler ? filler.data() : reply.body.data() + done, n))
            return;
        done += n;
        std::lock_guard lock(mutex_);
        // The count is updated after each piece, so it still holds when the client leaves
        // mid-body.
        sent_[path] = done;
    }
}

} // namespace update_test
