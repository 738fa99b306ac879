#include "ui/main/keep_alive.h"

#include "platform/event_hook.h"
#include "platform/thread.h"
#include "protocol/client.h"
#include "ui/main/session_login.h"

#include <QWidget>

#include <chrono>
#include <thread>

namespace ui {

int KeepAlive::silence_s(const protocol::TClient& client)
{
    return static_cast<int>(platform::milliseconds_between(platform::now(), client.last_receive_time()) / 1000);
}

// Sleeps pass by pass, letting the window and the socket thread's hand-overs run; with a
// client, stops as soon as it has heard from the server again.
void KeepAlive::pause_passes(int passes, const protocol::TClient* client)
{
    for (int i = 0; i < passes; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pass_ms));
        platform::process_messages();
        platform::check_synchronize();
        if (client && silence_s(*client) < silence_limit_s)
            return;
    }
}

bool KeepAlive::check(protocol::TClient& client)
{
    if (silence_s(client) > silence_limit_s) {
        client.echo();
        pause_passes(echo_wait_passes, &client);
        if (silence_s(client) > silence_limit_s) {
            reconnect(client);
            return false;
        }
    }
    login_again_when_due(client);
    return true;
}

void KeepAlive::reconnect(protocol::TClient& client)
{
    window_.setEnabled(false);
    platform::process_messages();
    client.connect();
    window_.setEnabled(true);
    if (!client.connected()) {
        pause_passes(failed_connect_pause_passes, nullptr);
        return;
    }
    login_due_ = session_.held();
    last_login_try_ = 0;
    login_again_when_due(client);
}

// A refused or unanswered login is tried again, but not more often than the keep-alive
// looks at the line.
void KeepAlive::login_again_when_due(protocol::TClient& client)
{
    if (!login_due_ || !client.connected())
        return;
    if (platform::milliseconds_between(platform::now(), last_login_try_) / 1000 <= silence_limit_s)
        return;
    last_login_try_ = platform::now();
    login_due_ = !session_.login_again(client);
}

} // namespace ui
