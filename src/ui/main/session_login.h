#pragma once

#include <optional>
#include <string>

namespace protocol {
class TClient;
}

namespace ui {

// What the user typed to log in, as the server wants it again.
struct LoginCredentials {
    std::string user;
    std::string pass;
    std::string softtype;
};

// The login of this run, kept in memory only, so that a new connection can log in again:
// the server refuses every write on a connection that has not logged in. Not the client's
// own user field, which the login replaces by the station name.
class SessionLogin {
public:
    static constexpr int login_timeout_ms = 10000;

    void remember(LoginCredentials credentials) { credentials_ = std::move(credentials); }
    bool held() const { return credentials_.has_value(); }

    // Logs in on the client's current connection. The client keeps its station name, which
    // the screens compare waybill stations with. False without credentials or when the
    // server did not accept them in time.
    bool login_again(protocol::TClient& client) const;

private:
    std::optional<LoginCredentials> credentials_;
};

} // namespace ui
