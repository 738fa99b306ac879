#pragma once

#include "platform/date_time.h"

class QWidget;

namespace protocol {
class TClient;
}

namespace ui {

class SessionLogin;

// Keeps the one server connection alive from the main window's tick: after a silence it
// asks for an echo, and when none comes it connects anew and logs in again.
class KeepAlive {
public:
    static constexpr int silence_limit_s = 12;
    static constexpr int echo_wait_passes = 100;
    static constexpr int failed_connect_pause_passes = 200;
    static constexpr int pass_ms = 10;

    // window is disabled while a connection attempt runs; session logs in on a new connection.
    KeepAlive(QWidget& window, const SessionLogin& session) : window_(window), session_(session) {}

    // True when the line is alive and the tick may go on with its normal work; false when
    // this tick was spent on a reconnect.
    bool check(protocol::TClient& client);

private:
    static int silence_s(const protocol::TClient& client);
    static void pause_passes(int passes, const protocol::TClient* client);
    void reconnect(protocol::TClient& client);
    void login_again_when_due(protocol::TClient& client);

    QWidget& window_;
    const SessionLogin& session_;
    // A new connection has not been logged in yet.
    bool login_due_ = false;
    platform::TDateTime last_login_try_ = 0;
};

} // namespace ui
