/*
 * Runs the seeded test server on its own thread: start builds a Server over the held store and
 * runs its loop, stop ends it and joins, and restart rebuilds both from the seed.
 */
#include "seeded_server.h"
#include "build_paths.h"

#include "seed_loader.h"

#include "regions/region_directory.h"

#include <stdexcept>

namespace test_support {

const testserver::PlaceNames& place_names()
{
    // Built once on first use and shared by every server in the process.
    static const testserver::PlaceNames names(regions::region_directory());
    return names;
}

std::unique_ptr<testserver::Store> seeded_store()
{
    auto store = std::make_unique<testserver::Store>();
    testserver::load_seed_file(build_paths::seed_file, *store, place_names());
    return store;
}

SeededServer::SeededServer(testserver::ServerOptions options, std::unique_ptr<testserver::Store> store,
                           std::ostream* log)
    : options_(std::move(options))
    , store_(std::move(store))
    , log_(log ? *log : unread_log_)
{
    start();
}

SeededServer::~SeededServer()
{
    stop();
}

void SeededServer::start()
{
    server_ = std::make_unique<testserver::Server>(*store_, place_names(), options_, log_);
    thread_ = std::thread([this] { server_->run(); });
}

void SeededServer::stop()
{
    // When no thread runs, stop returns at once, so a later stop or the destructor does nothing
    // more.
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
}

void SeededServer::restart()
{
    // The port is read while the server still exists, so the new one binds the same port.
    options_.port = port();
    stop();
    // The old server is released before the store it was given is replaced.
    server_.reset();
    store_ = seeded_store();
    start();
}

std::uint16_t SeededServer::port() const
{
    return server_->port();
}

std::int64_t SeededServer::seed_waybill(const std::string& goodsname) const
{
    for (const auto& [id, m] : store_->waybills.all())
        if (m.goodsname() == goodsname)
            return id;
    throw std::runtime_error("no seed waybill " + goodsname);
}

} // namespace test_support
