#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace test_support {

// A scriptable server on a loopback port chosen by the system. It records every packet a
// client sends and answers through a responder that the test sets; the test can also send
// bytes, split packets and disconnect at will. One client connection at a time: a new
// connection replaces the old one.
class FakePeer {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Responder = std::function<void(FakePeer&, const Bytes& packet)>;

    FakePeer();
    ~FakePeer();
    FakePeer(const FakePeer&) = delete;
    FakePeer& operator=(const FakePeer&) = delete;

    std::uint16_t port() const { return port_; }
    void set_responder(Responder r);

    // Sends raw bytes to the current client (any split of packets the test wants).
    void send(std::span<const std::uint8_t> bytes);
    // Closes the current client connection.
    void disconnect();

    std::vector<Bytes> packets() const;
    int connections() const { return connections_; }
    int disconnects() const { return disconnects_; }
    // Waits without running the client's hand-overs: only for what the socket thread does
    // on its own (connecting, closing).
    bool wait_for_connections(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    bool wait_for_disconnects(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    void run();
    void read_from_client();
    void close_client();
    template <class Pred> bool wait(Pred pred, std::chrono::milliseconds timeout) const;

    int listen_fd_ = -1;
    int client_fd_ = -1;
    std::uint16_t port_ = 0;
    Bytes inbox_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Bytes> packets_;
    Responder responder_;
    std::atomic<int> connections_{0};
    std::atomic<int> disconnects_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace test_support
