/*
 * Runs the seeded test server on a thread of its own and builds client stations that point at it.
 * start() loads a fresh store from the seed file, then launches the server thread. restart() stops
 * and joins that thread, then calls start() on the port the server had, so the new store holds the
 * seed alone. The place names are built once and shared by every start in the process.
 */
#include "local_server.h"
#include "build_paths.h"

#include "place_names.h"
#include "regions/region_directory.h"
#include "seed_loader.h"
#include "server.h"
#include "store.h"

#include <gtest/gtest.h>

namespace ui_test {
namespace {

const testserver::PlaceNames& place_names()
{
    // Built on the first call and kept for the process, so restarts reuse the same names.
    static const testserver::PlaceNames names(regions::region_directory());
    return names;
}

} // namespace

LocalServer::LocalServer()
{
    // Port 0 asks for a free port, and port() reports the one in use.
    start(0);
}

LocalServer::~LocalServer()
{
    // stop() must come first so that run() returns and join() does not block forever.
    server_->stop();
    thread_.join();
}

void LocalServer::start(std::uint16_t port)
{
    store_ = std::make_unique<testserver::Store>();
    testserver::load_seed_file(build_paths::seed_file, *store_, place_names());
    testserver::ServerOptions options;
    options.port = port;
    server_ = std::make_unique<testserver::Server>(*store_, place_names(), options, log_);
    thread_ = std::thread([this] { server_->run(); });
}

void LocalServer::restart()
{
    // Read before stopping, so that clients reconnect to the same port.
    const std::uint16_t port = server_->port();
    server_->stop();
    thread_.join();
    // The old server goes before start() replaces store_, because that server was built on the old
    // store.
    server_.reset();
    start(port);
}

std::uint16_t LocalServer::port() const
{
    return server_->port();
}

Station::Station(std::uint16_t port, datamodule::ProgressPrompt* progress)
{
    datamodule::TDMSetup setup;
    setup.documents_path = documents_.path().toStdString();
    setup.server_host = "127.0.0.1";
    setup.credentials = &credentials_;
    setup.progress = progress;
    dm_ = std::make_unique<datamodule::TDM>(setup);
    dm_->client().set_port(port);
    // A test has no server thread to let go of; the real program keeps its pause.
}

std::int64_t LocalServer::seed_waybill(const std::string& goodsname)
{
    for (const auto& [id, m] : store_->waybills.all())
        if (m.goodsname() == goodsname)
            return id;
    // The failure is non-fatal, so the test goes on with 0 as the number.
    ADD_FAILURE() << "no seed waybill " << goodsname;
    return 0;
}

void Station::login(const std::string& user, const std::string& pass)
{
    const auto outcome = dm_->login(user, pass, "");
    ASSERT_TRUE(outcome.ok) << outcome.msg;
}

} // namespace ui_test
