/*
 * Logs in again with the remembered credentials, then puts back the user field the client held
 * before.
 */
#include "ui/main/session_login.h"

#include "protocol/client.h"

namespace ui {

bool SessionLogin::login_again(protocol::TClient& client) const
{
    if (!credentials_)
        return false;
    const std::string station = client.user();
    client.set_user(credentials_->user);
    client.set_pass(credentials_->pass);
    client.set_softtype(credentials_->softtype);
    const protocol::TCMD_Result* r = client.login_and_wait(login_timeout_ms);
    // The field is restored whether or not the login succeeded.
    client.set_user(station);
    return r && client.logined();
}

} // namespace ui
