#pragma once

#include "place_names.h"
#include "server.h"
#include "store.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

namespace test_support {

const testserver::PlaceNames& place_names();

// The repository's seed, as the local server loads it.
std::unique_ptr<testserver::Store> seeded_store();

// The local waybill server in this process: it serves its store (the repository's seed unless
// given) on a loopback port, a free one unless the options name one, from a thread of its own
// until stopped or destroyed. Its log goes to `log`, or nowhere anyone reads when none is given.
class SeededServer {
public:
    explicit SeededServer(testserver::ServerOptions options = {"127.0.0.1", 0},
                          std::unique_ptr<testserver::Store> store = seeded_store(), std::ostream* log = nullptr);
    ~SeededServer();
    SeededServer(const SeededServer&) = delete;
    SeededServer& operator=(const SeededServer&) = delete;

    std::uint16_t port() const;
    testserver::Store& store() { return *store_; }
    // The number of the seed waybill with these goods; throws when there is none.
    std::int64_t seed_waybill(const std::string& goodsname) const;

    // Stops the loop and waits for its thread; after this the store and the log may be read.
    void stop();
    // Stops and starts again on the same port with the seed alone, as a restarted server comes
    // back: every connection closed, what was published since gone, feeds numbered anew.
    void restart();

private:
    void start();

    testserver::ServerOptions options_;
    std::unique_ptr<testserver::Store> store_;
    std::ostringstream unread_log_;
    std::ostream& log_;
    std::unique_ptr<testserver::Server> server_;
    std::thread thread_;
};

} // namespace test_support
