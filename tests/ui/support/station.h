#pragma once

// A client's own station for the end-to-end screen tests, pointed at the seeded local server
// (or at any peer).
#include "datamodule/tdm.h"
#include "memory_credential_store.h"
#include "seeded_server.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace ui_test {

// What one running client has of its own: a documents folder, a credential store and the
// data module, pointed at a local server. Not logged in; call dm().login(...) or use a window.
class Station {
public:
    explicit Station(std::uint16_t port, datamodule::ProgressPrompt* progress = nullptr);
    datamodule::TDM& dm() { return *dm_; }
    test_support::MemoryCredentialStore& credentials() { return credentials_; }
    // Logs in with a seed account, failing the test when the server refuses.
    void login(const std::string& user, const std::string& pass);

private:
    QTemporaryDir documents_;
    test_support::MemoryCredentialStore credentials_;
    std::unique_ptr<datamodule::TDM> dm_;
};

// Drives the client's keep-alive, as only the test does, until it has seen its line down (at once
// when it already knows) and then until it has connected anew and logged in again; whether it
// did within 10 s each. Waiting for "up" alone could pass on the old connection before its
// close was noticed.
[[nodiscard]] bool line_back_up(protocol::TClient& client);

} // namespace ui_test
