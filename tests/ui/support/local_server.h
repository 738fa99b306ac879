#pragma once

#include "datamodule/tdm.h"
#include "memory_credential_store.h"

#include <QTemporaryDir>

#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace testserver {
class Server;
struct Store;
} // namespace testserver

namespace ui_test {

// The local waybill server with the repository's seed, on a free loopback port, served by
// a thread of its own for as long as the object lives.
class LocalServer {
public:
    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    std::uint16_t port() const;
    testserver::Store& store() { return *store_; }
    // The number of the seed waybill with these goods; fails the test when there is none.
    std::int64_t seed_waybill(const std::string& goodsname);
    // Stops and starts again on the same port with the seed alone, as a restarted server comes
    // back: every connection closed, what was published since gone, feeds numbered anew.
    void restart();

private:
    void start(std::uint16_t port);

    std::unique_ptr<testserver::Store> store_;
    std::ostringstream log_;
    std::unique_ptr<testserver::Server> server_;
    std::thread thread_;
};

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

} // namespace ui_test
