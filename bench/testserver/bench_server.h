#pragma once

#include "place_names.h"
#include "server.h"
#include "store.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <thread>

namespace testserver_bench {

// The repository's seed plus `extra` open waybills spread over 300 cities (one of them 上海,
// 310100), sent by the seed's first account: a store the size of a busy day.
std::unique_ptr<testserver::Store> busy_store(std::size_t extra);

// The test server on a free loopback port, serving from its own thread until destroyed.
class BenchServer {
public:
    BenchServer(std::unique_ptr<testserver::Store> store, testserver::ServerOptions options = {"127.0.0.1", 0});
    ~BenchServer();
    std::uint16_t port() const { return server_->port(); }

private:
    std::unique_ptr<testserver::Store> store_;
    std::ostringstream log_;
    std::unique_ptr<testserver::Server> server_;
    std::thread thread_;
};

} // namespace testserver_bench
