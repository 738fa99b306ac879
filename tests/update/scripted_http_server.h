#pragma once

#include "trickle_clock.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace update_test {

// An update server that misbehaves as a test says: per path a body of any length, announced or
// not, sent at once or a byte at a time. One request at a time, on a free loopback port.
class ScriptedHttpServer {
public:
    struct Reply {
        std::string body{};
        // When not 0, the body is this many bytes of 'x' instead.
        std::size_t filler = 0;
        // Says the length in a Content-Length header; otherwise the body ends when the
        // connection does.
        bool announce_length = true;
        // The pause before each piece; none: as fast as the line takes them.
        std::chrono::milliseconds trickle{0};
        // The bytes sent after each pause, at most 64 KiB of filler.
        std::size_t piece = 1;
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::string base_url() const;
    void put(const std::string& path, Reply reply);
    // The pauses of a trickle pass on clock from now on, not on the real one.
    void pace_by(TrickleClock clock);
    // The body bytes written to the line for the last request of path before the reply ended
    // or the client went away.
    std::size_t sent(const std::string& path) const;

private:
    void serve();
    void answer(int client);
    bool pause(int client, std::chrono::milliseconds trickle);
    bool send_all(int client, const char* data, std::size_t size);

    int listen_fd_ = -1;
    int stop_pipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, std::size_t> sent_;
    std::optional<TrickleClock> clock_;
    std::thread thread_;
};

} // namespace update_test
