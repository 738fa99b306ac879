#pragma once

#include "platform/tcp_connection.h"
#include "platform/thread.h"
#include "platform/wakeup.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace protocol {

// The one thread besides the main thread. It owns the connection to the server, cuts the
// incoming byte stream into whole packets and hands them to the main thread in batches,
// once the line has been quiet for more than 50 ms, the batch has reached 1 MiB or its first
// packet waited 250 ms; in the first pass after the owner said that requests are queued, also
// while packets keep coming, it asks the main thread for the bytes and writes them. It never
// interprets a body. When the line closes, the packets read so far are handed over and the
// run ends.
class TSocketThread : public platform::Thread {
public:
    using Event = std::function<void(TSocketThread&)>;

    static constexpr int connect_timeout_ms = 5000;
    static constexpr int default_read_timeout_ms = 5000;
    static constexpr int quiet_gap_ms = 50;
    static constexpr std::size_t max_batch_bytes = 1 << 20;
    // The longest a packet waits for its batch's hand-over while packets keep coming.
    static constexpr int max_batch_wait_ms = 250;
    // The longest wait of an idle connection, which arriving bytes, queued requests and a
    // stop request all cut short. A batch waiting for its quiet gap waits just that long.
    static constexpr int idle_wait_ms = 500;

    TSocketThread() = default;
    ~TSocketThread() override;

    void set_on_cmd(Event e) { _on_cmd_event = std::move(e); }
    void set_do_send(Event e) { _do_send_event = std::move(e); }
    void set_server_ip(std::string ip) { _server_ip = std::move(ip); }
    void set_port(std::int32_t port) { _port = port; }
    const std::string& server_ip() const { return _server_ip; }
    // How long a packet's bytes may keep the line silent before the connection is given up.
    void set_read_timeout_ms(int ms) { _read_timeout_ms = ms; }
    // Set right after the connection attempt, and false again as soon as the line closes.
    bool connected() const { return _connected; }
    // Tells the thread, from any thread, that request bytes are queued: its next idle pass
    // asks for them. Passes with nothing queued leave the main thread alone.
    void request_send()
    {
        _send_wanted = true;
        _wakeup.signal();
    }
    void terminate() override
    {
        platform::Thread::terminate();
        _wakeup.signal();
    }

    // Whole packets back to back, read by the main thread only inside on_cmd.
    std::vector<std::uint8_t> ms_receive;
    // Request bytes, appended by the main thread only inside do_send.
    std::vector<std::uint8_t> ms_send;

protected:
    void execute() override;

private:
    void call_do_send();
    void call_on_cmd();
    void sync_on_cmd()
    {
        synchronize([this] { call_on_cmd(); });
    }
    void run_passes(platform::TcpConnection& tcp);
    void line_closed(int packets);
    bool read_packet(platform::TcpConnection& tcp);
    void write_send_buffer(platform::TcpConnection& tcp);

    Event _on_cmd_event;
    Event _do_send_event;
    std::string _server_ip;
    std::int32_t _port = 0;
    int _read_timeout_ms = default_read_timeout_ms;
    std::atomic<bool> _connected{false};
    // True at the start: requests queued before the connection leave in the first pass.
    std::atomic<bool> _send_wanted{true};
    platform::Wakeup _wakeup;
};

} // namespace protocol
