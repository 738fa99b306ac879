#pragma once

#include "platform/wakeup.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct ConnectionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A client TCP connection that buffers what has arrived. Only connected() pulls bytes from
// the socket without waiting; read_bytes() waits for what it needs.
class TcpConnection {
public:
    using Clock = std::chrono::steady_clock;
    // connected() stops taking bytes from the socket while this many wait in the buffer.
    static constexpr std::size_t max_buffered = 1 << 20;

    TcpConnection() = default;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    ~TcpConnection();

    // host may hold several addresses separated by commas; they are tried in turn until one
    // connects, all within timeout_ms together, each with an equal share of the time left.
    // cancelled is asked now and then while a
    // connection is pending, so that its owner can give up early.
    bool connect(const std::string& host, std::uint16_t port, int timeout_ms,
                 const std::function<bool()>& cancelled = {});
    // Takes whatever has arrived into the input buffer, without waiting; true while the
    // connection is up or received bytes remain buffered.
    bool connected();
    std::size_t input_buffer_size() const { return input_.size() - input_start_; }
    // The peer has ended the connection: nothing more comes than what is buffered.
    bool peer_closed() const { return peer_closed_; }
    // Takes exactly out.size() bytes from the buffer, reading more as needed. Throws
    // ConnectionError when no new byte comes for timeout_ms or the connection closes.
    void read_bytes(std::span<std::uint8_t> out, int timeout_ms);
    // Waits up to timeout_ms for bytes to arrive, the connection to close or wakeup to be
    // signalled, without taking anything; the signal is cleared.
    void wait_for_input(int timeout_ms, Wakeup& wakeup);
    // Sends all bytes; throws ConnectionError when the connection is gone.
    void write(std::span<const std::uint8_t> bytes);
    void close();

private:
    bool receive_available();
    bool connect_one(const std::string& address, std::uint16_t port, Clock::time_point deadline,
                     const std::function<bool()>& cancelled);

    int fd_ = -1;
    bool peer_closed_ = false;
    std::vector<std::uint8_t> input_;
    std::size_t input_start_ = 0;
};

} // namespace platform
