// Newcomers get in and get answered while others hold many connections or pile up requests.
#include "server_fixture.h"

#include "clocks.h"

#include "protocol/commands.h"
#include "protocol/packet_writer.h"

namespace testserver_test {
namespace {

bool echoes(TestClient& c)
{
    return c.request([](auto b, int seq) { return protocol::make_cmd_echo(b, seq); }).result().cmd ==
           protocol::cmd_echo;
}

class FullHouseTest : public ServerFixture {
protected:
    testserver::ServerOptions options() const override
    {
        auto o = ServerFixture::options();
        o.max_clients = 4;
        return o;
    }
};

TEST_F(FullHouseTest, OneAccountsIdleConnectionsGiveWayLongestSilentFirst)
{
    test_support::FixedClock clock(platform::now());
    auto second = [&](int s) { clock.set(clock.now() + s * 1000 / test_support::ms_per_day); };
    std::vector<std::unique_ptr<TestClient>> hoard;
    for (int i = 0; i < 3; ++i) {
        hoard.push_back(logged_in(sh01));
        second(1);
    }
    auto other = logged_in(nj01);
    second(1);
    ASSERT_TRUE(echoes(*hoard[0])) << "the first of the account is now its most recent";

    auto newcomer = connect();
    EXPECT_EQ(newcomer->login(bj01.code, bj01.pass).v, bj01.id);
    EXPECT_TRUE(hoard[1]->wait_until_dropped());
    auto later = connect();
    EXPECT_EQ(later->login(hz01.code, hz01.pass).v, hz01.id);
    EXPECT_TRUE(hoard[2]->wait_until_dropped());

    EXPECT_TRUE(echoes(*hoard[0]));
    EXPECT_TRUE(echoes(*other));
    EXPECT_TRUE(echoes(*newcomer));
}

class PiledRequestsTest : public ServerFixture {
protected:
    testserver::ServerOptions options() const override
    {
        auto o = ServerFixture::options();
        o.verbose = true;
        return o;
    }
    // Enough waybills that each search takes a noticeable while.
    void extend_store(testserver::Store& store) override
    {
        auto m = make_waybill(sh01.station, {"上海浦东站", "南京鼓楼站"}, {310100, 320100}, "批量");
        for (int i = 0; i < 5'000; ++i)
            store.waybills.add(m);
    }
};

std::size_t count_of(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST_F(PiledRequestsTest, ANewLoginWaitsForAFewTurnsNotARoundOfEveryonesPile)
{
    constexpr int hoarders = 150;
    protocol::SearchMsgRequest q;
    q.keyword = "没有这种货";
    q.end_id = INT64_MAX;
    q.count = 50;
    Bytes pile;
    for (int i = 1; i <= 10; ++i) {
        auto p = protocol::build_packet([&](auto b) { return protocol::make_cmd_search_msg(b, i, q); });
        pile.insert(pile.end(), p.begin(), p.end());
    }
    std::vector<std::unique_ptr<TestClient>> hoard;
    for (int i = 0; i < hoarders; ++i)
        hoard.push_back(logged_in(sh01));
    auto marker = logged_in(sh02);
    for (auto& h : hoard)
        h->send_bytes(pile);
    // Sent after every pile, so once it is answered the server holds all of them.
    ASSERT_TRUE(echoes(*marker));

    auto newcomer = connect();
    ASSERT_EQ(newcomer->login(nj01.code, nj01.pass).v, nj01.id);
    stop_server();

    // A round in which every hoarder has one turn answers 4 searches each.
    auto log = log_.str();
    auto echo_at = log.find("] echo");
    auto login_at = log.find("] login nj01");
    ASSERT_NE(echo_at, std::string::npos);
    ASSERT_NE(login_at, std::string::npos) << log.substr(log.size() - std::min<std::size_t>(log.size(), 2000));
    EXPECT_LT(count_of(log.substr(echo_at, login_at - echo_at), "] search"), hoarders * 4u / 2);
}

} // namespace
} // namespace testserver_test
