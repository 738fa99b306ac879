/*
 * Builds the shared fixture: a fresh seeded store for each test, extended by a subclass and then
 * handed to a server on its own thread. The helpers open client connections to that server's port,
 * and can log one in or publish through a new logged-in connection.
 */
#include "server_fixture.h"

namespace testserver_test {

void ServerFixture::SetUp()
{
    auto store = test_support::seeded_store();
    // The store is extended before the server takes ownership of it, so additions are present from
    // the first request.
    extend_store(*store);
    server_ = std::make_unique<test_support::SeededServer>(options(), std::move(store), &log_);
}

void ServerFixture::TearDown()
{
    stop_server();
}

void ServerFixture::stop_server()
{
    // The guard lets TearDown run even when SetUp failed before the server existed.
    if (server_)
        server_->stop();
}

std::unique_ptr<TestClient> ServerFixture::connect() const
{
    return std::make_unique<TestClient>(server_->port());
}

std::unique_ptr<TestClient> ServerFixture::logged_in(const SeedUser& user) const
{
    auto c = connect();
    // An accepted login answers with the user's id in v, so a wrong id marks the test failed but
    // still returns the client.
    EXPECT_EQ(c->login(user.code, user.pass).v, user.id);
    return c;
}

std::int64_t ServerFixture::publish(const SeedUser& user, const std::vector<std::string>& stations,
                                    const std::vector<std::int32_t>& cities, const std::string& goods) const
{
    auto r = logged_in(user)->publish(make_waybill(user.station, stations, cities, goods));
    EXPECT_EQ(r.v, 1) << r.msg;
    return r.id_msg;
}

} // namespace testserver_test
