// The line's life: connecting, the keep-alive, the session's login on every new connection,
// the send queue and the waits.
#include "protocol/client.h"

#include "protocol/commands.h"
#include "protocol/socket_thread.h"

#include <algorithm>

namespace protocol {
namespace {

std::int64_t age_ms(platform::TDateTime stamp)
{
    return platform::milliseconds_between(platform::now(), stamp);
}

// Withdrawn requests that no wait has collected yet are forgotten beyond this many.
constexpr std::size_t dropped_limit = 200;

} // namespace

bool TClient::connected() const
{
    return _socket_thread && _socket_thread->connected();
}

bool TClient::connect()
{
    _line_wanted = true;
    keep_line(); // notices a line that has gone down since
    if (_line == LineState::offline)
        start_connect();
    while (_line == LineState::connecting) {
        keep_line();
        if (_line != LineState::connecting)
            break;
        do_waite();
        platform::wait_for_synchronize(std::chrono::milliseconds(1));
    }
    return connected();
}

// The one place a connection is made. The old thread is left to end by itself: waiting for
// it here would hold the window for as long as its socket takes to give up.
void TClient::start_connect()
{
    _line_wanted = true;
    retire_socket_thread();
    _connect_time = platform::now();
    _line = LineState::connecting;
    _socket_thread = std::make_unique<TSocketThread>();
    TSocketThread* thread = _socket_thread.get();
    thread->set_on_cmd([this](TSocketThread& t) {
        do_on_cmd(t.ms_receive);
        t.ms_receive.clear();
    });
    thread->set_do_send([this](TSocketThread& t) { do_on_send(t); });
    thread->set_server_ip(_server_ip);
    thread->set_port(_port);
    thread->start();
}

void TClient::retire_socket_thread()
{
    if (!_socket_thread)
        return;
    _socket_thread->terminate();
    _retired.push_back(std::move(_socket_thread));
}

void TClient::reap_retired_threads()
{
    std::erase_if(_retired, [](const std::unique_ptr<TSocketThread>& t) { return t->finished(); });
}

void TClient::keep_line()
{
    reap_retired_threads();
    if (!_line_wanted)
        return;
    switch (_line) {
    case LineState::offline:
        if (age_ms(_connect_time) >= retry_pause_ms)
            start_connect();
        break;
    case LineState::connecting:
        if (_socket_thread->connected())
            on_connected();
        else if (_socket_thread->finished() || age_ms(_connect_time) > connect_wait_ms)
            on_line_lost();
        break;
    case LineState::logging_in:
    case LineState::up:
    case LineState::refused:
        if (!_socket_thread->connected()) {
            // A line that held is tried again at once; one that closed right after connecting
            // waits like a failed attempt, so that a server that drops every newcomer is not
            // flooded with attempts.
            on_line_lost();
            if (age_ms(_connect_time) >= retry_pause_ms)
                start_connect();
            return;
        }
        if (_line != LineState::up && age_ms(_session_login_time) > login_retry_ms)
            send_session_login();
        keep_silence_rule();
        break;
    }
}

void TClient::on_connected()
{
    _state = "已连接";
    _last_receive_time = platform::now();
    _echo_pending = false;
    if (_session) {
        send_session_login();
    } else {
        _line = LineState::up;
        wake_socket_thread();
    }
}

void TClient::on_line_lost()
{
    retire_socket_thread();
    _line = LineState::offline;
}

// A silent line gets one echo; when that brings nothing either, the line is given up.
void TClient::keep_silence_rule()
{
    if (age_ms(_last_receive_time) <= silence_limit_ms) {
        _echo_pending = false;
        return;
    }
    if (!_echo_pending) {
        _echo_pending = true;
        _echo_time = _last_send_time = platform::now();
        build_packet_into(_line_send, [](Buffer b, std::int32_t seq) { return make_cmd_echo(b, seq); });
        wake_socket_thread();
    } else if (age_ms(_echo_time) > echo_wait_ms) {
        on_line_lost();
        start_connect();
    }
}

// The login goes ahead of everything queued, on the connection it was made for.
void TClient::send_session_login()
{
    _line = LineState::logging_in;
    _login_time = _session_login_time = platform::now();
    LoginRequest r{_session->user, _session->pass, _session->softtype, _client_version};
    _session_login_no =
        build_packet_into(_line_send, [&](Buffer b, std::int32_t seq) { return make_cmd_login(b, seq, r); });
    wake_socket_thread();
}

void TClient::on_session_login_result(const TCMD_Result& r)
{
    if (r.v > 0) {
        _line = LineState::up;
        _login_refusal.clear();
        wake_socket_thread();
        return;
    }
    _line = LineState::refused;
    _login_refusal = r.msg;
    drop_queue(WaitFailure::login_refused);
}

void TClient::note_dropped(std::int32_t seq, WaitFailure why)
{
    if (_dropped.size() > dropped_limit)
        _dropped.clear();
    _dropped[seq] = why;
}

void TClient::drop_queue(WaitFailure why)
{
    for (const QueuedRequest& q : _ms_send)
        note_dropped(q.seq, why);
    _ms_send.clear();
}

bool TClient::withdraw(std::int32_t seq)
{
    return std::erase_if(_ms_send, [seq](const QueuedRequest& q) { return q.seq == seq; }) > 0;
}

void TClient::wake_socket_thread()
{
    if (_socket_thread)
        _socket_thread->request_send();
}

// Only the current connection takes bytes, and the queue only once the line is up: nothing
// leaves before the session's login, nor on a connection that is being given up.
void TClient::do_on_send(TSocketThread& thread)
{
    if (&thread != _socket_thread.get())
        return;
    std::vector<std::uint8_t>& out = thread.ms_send;
    const std::size_t before = out.size();
    out.insert(out.end(), _line_send.begin(), _line_send.end());
    _line_send.clear();
    if (_line == LineState::up) {
        for (const QueuedRequest& q : _ms_send)
            out.insert(out.end(), q.bytes.begin(), q.bytes.end());
        _ms_send.clear();
    }
    if (out.size() > before)
        _last_send_time = platform::now();
}

RequestNo TClient::build_packet_into(std::vector<std::uint8_t>& out, const Builder& build, std::size_t buffer_size)
{
    std::vector<std::uint8_t> buffer(buffer_size);
    std::int32_t seq = _flow_no + 1;
    auto size = build(buffer, seq);
    if (!size)
        return std::nullopt;
    _flow_no = seq;
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*size));
    return seq;
}

RequestNo TClient::queue_request(std::size_t buffer_size, const Builder& build)
{
    QueuedRequest q;
    RequestNo seq = build_packet_into(q.bytes, build, buffer_size);
    if (!seq)
        return std::nullopt;
    q.seq = *seq;
    if (_line == LineState::refused) {
        note_dropped(q.seq, WaitFailure::login_refused);
        return seq;
    }
    _ms_send.push_back(std::move(q));
    wake_socket_thread();
    return seq;
}

// A wait that ends without an answer takes its request back when it has not left yet, so
// that a failure shown to the user means nothing happened.
WaitResult TClient::write_for_result(int timeout, RequestNo no)
{
    if (!no)
        return WaitFailure::too_long;
    if (timeout < 0)
        return WaitFailure::no_answer;
    auto key = static_cast<std::uint32_t>(*no);
    auto start = platform::now();
    for (int i = 0; i <= timeout; ++i) {
        if (auto it = _result_dict.find(key); it != _result_dict.end())
            return it->second.get();
        if (auto dropped = _dropped.extract(*no))
            return dropped.mapped();
        if (platform::milliseconds_between(platform::now(), start) > timeout)
            break;
        do_waite();
        // Wakes at once when the socket thread hands a batch over, else after 1 ms.
        platform::wait_for_synchronize(std::chrono::milliseconds(1));
    }
    if (withdraw(*no))
        return _line == LineState::refused ? WaitFailure::login_refused : WaitFailure::line_down;
    return WaitFailure::no_answer;
}

} // namespace protocol
