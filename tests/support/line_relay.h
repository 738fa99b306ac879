#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <thread>
#include <vector>

#include <poll.h>

namespace test_support {

// A bad line between a client and a server on loopback: the test cuts it, stalls it, slows
// it and restores it while the client runs. Listens on a port the system chooses and opens a
// connection to the server for every client connection it accepts.
class LineRelay {
public:
    explicit LineRelay(std::uint16_t server_port);
    ~LineRelay();
    LineRelay(const LineRelay&) = delete;
    LineRelay& operator=(const LineRelay&) = delete;

    std::uint16_t port() const { return port_; }

    // Closes every connection and refuses new ones, as a server that is not running would.
    void cut() { mode_ = Mode::cut; }
    // Keeps the connections but moves no byte either way, as a hung server would; new
    // connections are accepted and just as silent.
    void stall() { mode_ = Mode::stall; }
    // Passes the server's bytes on only after the delay, as a slow server would.
    void slow(std::chrono::milliseconds delay)
    {
        delay_ms_ = static_cast<int>(delay.count());
        mode_ = Mode::pass;
    }
    // Passes the client's bytes on but holds the server's back until restore(), as a line
    // that loses the answers: a client's wait runs out before its answer comes, however slow
    // the machine, when the test restores the line only once the client has given up.
    void hold()
    {
        delay_ms_ = 0;
        asked_ = false;
        answered_ = false;
        mode_ = Mode::hold;
    }
    // During a hold, the server has answered bytes that the client sent after hold(): a
    // request went out and its answer is held back.
    bool holds_answer() const { return mode_ == Mode::hold && answered_; }
    // A good line again; bytes held back by a stall or a hold go on.
    void restore()
    {
        delay_ms_ = 0;
        mode_ = Mode::pass;
    }
    // Client connections accepted so far.
    int connections() const { return connections_; }

private:
    enum class Mode { pass, hold, stall, cut };
    struct Pair;

    void run();
    void refuse_connections();
    void take_connections();
    void accept_client(std::list<Pair>& pairs);
    void pass_bytes(std::list<Pair>& pairs, const std::vector<pollfd>& fds, std::vector<std::uint8_t>& buffer);

    // Bound to the port for the relay's whole life; it listens unless the line is cut.
    int listen_fd_ = -1;
    bool listening_ = false;
    std::uint16_t port_ = 0;
    std::uint16_t server_port_;
    std::atomic<Mode> mode_{Mode::pass};
    std::atomic<int> delay_ms_{0};
    std::atomic<int> connections_{0};
    // Set by the relay's thread during a hold: the client's bytes went on, then the server's came.
    std::atomic<bool> asked_{false};
    std::atomic<bool> answered_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace test_support
