#include "protocol/socket_thread.h"

#include "platform/date_time.h"
#include "protocol/head_rec.h"
#include "protocol/host_lookup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace protocol {

namespace {

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t ms_since(platform::TDateTime stamp)
{
    return platform::milliseconds_between(platform::now(), stamp);
}

} // namespace

TSocketThread::~TSocketThread()
{
    stop_and_wait();
}

void TSocketThread::call_do_send()
{
    if (_do_send_event)
        _do_send_event(*this);
}

void TSocketThread::call_on_cmd()
{
    if (_on_cmd_event)
        _on_cmd_event(*this);
}

// The host is looked up here, not by the owner: a slow name server must not hold the window.
void TSocketThread::execute()
{
    // However the run ends (a closed line, a failed write, a throwing hand-over), the owner
    // must see the line as down.
    struct MarkDown {
        std::atomic<bool>& connected;
        ~MarkDown() { connected = false; }
    } mark_down{_connected};
    auto tcp = std::make_unique<platform::TcpConnection>();
    _connected = tcp->connect(resolve_hosts(_server_ip), static_cast<std::uint16_t>(_port), connect_timeout_ms,
                              [this] { return terminated(); });
    if (!_connected)
        return;
    run_passes(*tcp);
}

// A peer that never pauses still gets its packets handed over, at bounded memory and at least
// every max_batch_wait_ms, and our requests still go out in every pass: a steady stream must
// neither hold them back nor look like silence to the keep-alive.
void TSocketThread::run_passes(platform::TcpConnection& tcp)
{
    int packets = 0;
    platform::TDateTime last_read = platform::now();
    platform::TDateTime batch_start = last_read;
    while (!terminated()) {
        // Bytes short of a header, left when the server closed, can never make a packet.
        if (!tcp.connected() || (tcp.peer_closed() && tcp.input_buffer_size() < head_size)) {
            line_closed(packets);
            return;
        }
        bool keep_reading = false;
        if (tcp.input_buffer_size() >= head_size) {
            if (!read_packet(tcp)) {
                tcp.close();
                line_closed(packets);
                return;
            }
            last_read = platform::now();
            if (packets++ == 0)
                batch_start = last_read;
            keep_reading = ms_receive.size() < max_batch_bytes && ms_since(batch_start) < max_batch_wait_ms;
            if (!keep_reading) {
                sync_on_cmd();
                packets = 0;
            }
        } else if (packets > 0 && ms_since(last_read) >= quiet_gap_ms) {
            sync_on_cmd();
            packets = 0;
        }
        if (_send_wanted.exchange(false))
            synchronize([this] { call_do_send(); });
        write_send_buffer(tcp);
        // A short pause after each packet keeps a flood from taking the thread whole.
        if (keep_reading) {
            sleep_ms(1);
            continue;
        }
        // A batch is handed over once its quiet gap has passed, not on a pass that happens
        // to come after it: the line is not woken for nothing while the gap runs.
        // Packets already buffered (left by a batch just handed over) are read at once.
        const auto wait_ms = tcp.input_buffer_size() >= head_size ? 0
                             : packets > 0                        ? quiet_gap_ms - ms_since(last_read)
                                                                  : idle_wait_ms;
        if (wait_ms > 0)
            tcp.wait_for_input(static_cast<int>(wait_ms), _wakeup);
    }
}

// Replies that arrived before the line closed are still handed over: a change the server
// carried out must not be reported as failed. The owner sees the loss at once and connects
// anew instead of waiting for its keep-alive.
void TSocketThread::line_closed(int packets)
{
    _connected = false;
    if (packets > 0)
        sync_on_cmd();
}

// Reads one whole packet into ms_receive. A packet whose body does not come within the
// read time-out leaves the stream at an unknown position inside a packet: nothing after it
// can be trusted to start at a header, so the connection is given up (false).
bool TSocketThread::read_packet(platform::TcpConnection& tcp)
{
    std::vector<std::uint8_t> header(head_size);
    std::vector<std::uint8_t> body;
    try {
        tcp.read_bytes(header, _read_timeout_ms);
        body.resize(read_head(header)->len);
        tcp.read_bytes(body, _read_timeout_ms);
    } catch (const platform::ConnectionError&) {
        return false;
    }
    ms_receive.insert(ms_receive.end(), header.begin(), header.end());
    ms_receive.insert(ms_receive.end(), body.begin(), body.end());
    return true;
}

void TSocketThread::write_send_buffer(platform::TcpConnection& tcp)
{
    if (ms_send.empty())
        return;
    std::vector<std::uint8_t> bytes;
    bytes.swap(ms_send);
    tcp.write(bytes);
}

} // namespace protocol
