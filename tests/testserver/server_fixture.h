#pragma once

#include "test_client.h"

#include "seeded_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace testserver_test {

// Seed accounts the tests log in with: code, password, user id, station, city.
struct SeedUser {
    const char* code;
    const char* pass;
    std::int32_t id;
    const char* station;
    std::int32_t city;
};
inline constexpr SeedUser sh01{"sh01", "sh01pass", 1001, "上海浦东站", 310100};
inline constexpr SeedUser sh02{"sh02", "sh02pass", 1002, "上海徐汇站", 310100};
inline constexpr SeedUser nj01{"nj01", "nj01pass", 1003, "南京鼓楼站", 320100};
inline constexpr SeedUser bj01{"bj01", "bj01pass", 1005, "北京朝阳站", 110100};
inline constexpr SeedUser hz01{"hz01", "hz01pass", 1007, "杭州西湖站", 330100};
inline constexpr SeedUser hz02{"hz02", "hz02pass", 1008, "杭州滨江站", 330100};

using test_support::place_names;

// The server from the repository's seed, running in a thread of its own on a free loopback port.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    virtual testserver::ServerOptions options() const { return {"127.0.0.1", 0}; }
    // Adds to the seed before the server starts.
    virtual void extend_store(testserver::Store&) {}
    // Stops the loop and waits for its thread; after this the store and log may be read.
    void stop_server();

    std::unique_ptr<TestClient> connect() const;
    std::unique_ptr<TestClient> logged_in(const SeedUser& user) const;
    // Publishes as the user and returns the new waybill's number.
    std::int64_t publish(const SeedUser& user, const std::vector<std::string>& stations,
                         const std::vector<std::int32_t>& cities, const std::string& goods = "测试货物") const;

    std::ostringstream log_;
    std::unique_ptr<test_support::SeededServer> server_;
};

// A server that logs every request it serves.
class VerboseServerFixture : public ServerFixture {
protected:
    testserver::ServerOptions options() const override
    {
        auto o = ServerFixture::options();
        o.verbose = true;
        return o;
    }
};

} // namespace testserver_test
