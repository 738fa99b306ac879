// The line's life: connecting, the keep-alive, the session's login on every new connection,
// the send queue and the waits.
#include "protocol/client.h"

#include "platform/event_hook.h"
#include "protocol/commands.h"
#include "protocol/socket_thread.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace protocol {
namespace {

std::int64_t age_ms(platform::TDateTime stamp)
{
    return platform::milliseconds_between(platform::now(), stamp);
}

// The silence is counted in whole seconds: more than 12 of them have passed at 13 s, not at
// 12.001 s.
constexpr std::int64_t silence_limit_s = TClient::silence_limit_ms / 1000;
constexpr std::int64_t echo_due_ms = (silence_limit_s + 1) * 1000;

bool silent_too_long(platform::TDateTime last_receive)
{
    return age_ms(last_receive) / 1000 > silence_limit_s;
}

// Withdrawn requests that no wait has collected yet are forgotten beyond this many.
constexpr std::size_t dropped_limit = 200;

// What the status bar gives as the refusal's reason when the server closed the line instead.
constexpr const char* closed_at_login_text = "服务器断开了连接";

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
    const platform::WaitScope wait;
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

// The line's own packets not yet taken were built for this connection: an echo or a login
// left over must not go out on the next one ahead of its own login.
void TClient::retire_socket_thread()
{
    if (!_socket_thread)
        return;
    _socket_thread->terminate();
    _retired.push_back(std::move(_socket_thread));
    _line_send.clear();
}

void TClient::reap_retired_threads()
{
    std::erase_if(_retired, [](const std::unique_ptr<TSocketThread>& t) { return t->finished(); });
}

void TClient::keep_line()
{
    reap_retired_threads();
    if (_time_recive_last != _recive_seen) {
        _recive_seen = _time_recive_last;
        _server_silent = false;
    }
    if (!_line_wanted)
        return;
    switch (_line) {
    case LineState::offline:
        if (age_ms(_connect_time) >= retry_pause_ms)
            start_connect();
        break;
    case LineState::connecting:
        if (_socket_thread->connected()) {
            on_connected();
        } else if (_socket_thread->finished() || age_ms(_connect_time) > connect_wait_ms) {
            // An attempt refused at once was answered; one that ran out of time was not.
            _server_silent = age_ms(_connect_time) >= TSocketThread::connect_timeout_ms;
            on_line_lost();
        }
        break;
    case LineState::logging_in:
    case LineState::up:
    case LineState::refused:
        if (!_socket_thread->connected()) {
            on_line_closed();
            return;
        }
        notice_silence();
        if (_line != LineState::up && age_ms(_session_login_time) > login_retry_wait_ms())
            send_session_login();
        if (!waits_silently_for_login())
            keep_silence_rule();
        break;
    }
}

// A line that held is tried again at once; one that closed right after connecting waits like
// a failed attempt, so that a server that drops every newcomer is not flooded with attempts.
// One closed while its login awaited the answer counts as a refused login: a server that drops
// every login is not sent one every few seconds either.
void TClient::on_line_closed()
{
    _server_silent = false;
    if (_line == LineState::logging_in)
        count_login_refusal(closed_at_login_text);
    on_line_lost();
    if (age_ms(_connect_time) >= retry_pause_ms)
        start_connect();
}

// A connection made while a refused login's wait runs says nothing before its own login, not
// even an echo: nothing but the login goes first on a new connection.
bool TClient::waits_silently_for_login() const
{
    return _line == LineState::refused && !_line_login_time;
}

// The silence counts from the last packet, or from the login of a connection that had waited
// silently for it, whichever came later.
platform::TDateTime TClient::quiet_since() const
{
    return std::max(_last_receive_time, _line_login_time.value_or(0));
}

std::int64_t TClient::line_due_ms() const
{
    constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
    auto after = [](std::int64_t wait_ms, platform::TDateTime since) {
        return std::max<std::int64_t>(0, wait_ms - age_ms(since));
    };
    if (!_line_wanted)
        return never;
    switch (_line) {
    case LineState::offline: return after(retry_pause_ms, _connect_time);
    case LineState::connecting:
    case LineState::logging_in: return 0;
    case LineState::up:
    case LineState::refused: break;
    }
    const std::int64_t login_due = after(login_retry_wait_ms() + 1, _session_login_time);
    if (waits_silently_for_login())
        return login_due;
    std::int64_t due = _echo_pending ? after(echo_wait_ms + 1, _echo_time) : after(echo_due_ms, quiet_since());
    if (_line == LineState::refused)
        due = std::min(due, login_due);
    return due;
}

// A login left unanswered as long as an echo may be is a server that does not answer.
void TClient::notice_silence()
{
    if (_line == LineState::logging_in && age_ms(_session_login_time) > echo_wait_ms)
        _server_silent = true;
}

// Each refusal in a row doubles the wait before the next try.
std::int64_t TClient::login_retry_wait_ms() const
{
    std::int64_t wait = login_retry_ms;
    for (int i = 1; i < _login_refusals && wait < login_retry_max_ms; ++i)
        wait *= 2;
    return std::min<std::int64_t>(wait, login_retry_max_ms);
}

void TClient::hold_session(SessionLogin login)
{
    _session = std::move(login);
    _login_refusals = 0;
}

// After a refusal a new connection waits for the next try like the old one would have: a
// server that closes the line on every refused login is not sent one each time.
void TClient::on_connected()
{
    _state = "已连接";
    _last_receive_time = platform::now();
    _echo_pending = false;
    _line_login_time.reset();
    if (!_session) {
        _line = LineState::up;
        wake_socket_thread();
    } else if (_login_refusals > 0 && age_ms(_session_login_time) <= login_retry_wait_ms()) {
        _line = LineState::refused;
    } else {
        send_session_login();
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
    if (!silent_too_long(quiet_since())) {
        _echo_pending = false;
        return;
    }
    if (!_echo_pending) {
        _echo_pending = true;
        _echo_time = _last_send_time = platform::now();
        build_packet_into(_line_send, [](Buffer b, std::int32_t seq) { return make_cmd_echo(b, seq); });
        wake_socket_thread();
    } else if (age_ms(_echo_time) > echo_wait_ms) {
        _server_silent = true;
        on_line_lost();
        start_connect();
    }
}

// The login goes ahead of everything queued, on the connection it was made for.
void TClient::send_session_login()
{
    _line = LineState::logging_in;
    _login_time = _session_login_time = platform::now();
    if (!_line_login_time)
        _line_login_time = _session_login_time;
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
        _login_refusals = 0;
        wake_socket_thread();
        return;
    }
    _line = LineState::refused;
    count_login_refusal(r.msg);
}

void TClient::count_login_refusal(std::string why)
{
    _login_refusal = std::move(why);
    ++_login_refusals;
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
    const platform::WaitScope wait;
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
        return withdrawn_because();
    return WaitFailure::no_answer;
}

// Why a request had not left by the end of its wait.
WaitFailure TClient::withdrawn_because() const
{
    if (_line == LineState::refused)
        return WaitFailure::login_refused;
    if (_line == LineState::up && connected())
        return WaitFailure::line_busy;
    return _server_silent ? WaitFailure::no_response : WaitFailure::line_down;
}

} // namespace protocol
