#include "server_fixture.h"
#include "build_paths.h"

#include "seed_loader.h"

#include "regions/region_directory.h"

namespace testserver_test {

const testserver::PlaceNames& place_names()
{
    static const testserver::PlaceNames names(regions::region_directory());
    return names;
}

void ServerFixture::SetUp()
{
    store_ = std::make_unique<testserver::Store>();
    testserver::load_seed_file(build_paths::seed_file, *store_, place_names());
    extend_store(*store_);
    server_ = std::make_unique<testserver::Server>(*store_, place_names(), options(), log_);
    thread_ = std::thread([this] { server_->run(); });
}

void ServerFixture::TearDown()
{
    stop_server();
}

void ServerFixture::stop_server()
{
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
}

std::unique_ptr<TestClient> ServerFixture::connect() const
{
    return std::make_unique<TestClient>(server_->port());
}

std::unique_ptr<TestClient> ServerFixture::logged_in(const SeedUser& user) const
{
    auto c = connect();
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
