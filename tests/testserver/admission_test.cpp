// Newcomers get in and get answered while others hold many connections or pile up requests.
#include "crowding.h"

#include "clocks.h"

#include "protocol/commands.h"
#include "protocol/packet_writer.h"

#include <memory>
#include <vector>

namespace testserver_test {
namespace {

using FullHouseTest = CappedServerTest<4>;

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

using PiledRequestsTest = SlowSearchTest;

TEST_F(PiledRequestsTest, ANewLoginWaitsForAFewTurnsNotARoundOfEveryonesPile)
{
    constexpr int hoarders = 50;
    const Bytes pile = fruitless_searches(10);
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
    EXPECT_LT(occurrences(log.substr(echo_at, login_at - echo_at), "] search"), hoarders * 4u / 2);
}

TEST_F(PiledRequestsTest, ANewcomersLoginGoesAheadOfTheSearchesACrowdSentWithItsLogins)
{
    constexpr std::size_t crowd = 24; // fewer than a round lets in: all come in at once
    auto pile = protocol::build_packet([](auto b) {
        return protocol::make_cmd_login(b, 1, {sh01.code, sh01.pass, "1", "v"});
    });
    auto searches = fruitless_searches(40);
    pile.insert(pile.end(), searches.begin(), searches.end());
    std::vector<std::unique_ptr<TestClient>> hoard;
    std::unique_ptr<TestClient> newcomer;
    {
        // The server finds every pile and the newcomer's login waiting at once, the login last.
        HeldClock clock;
        clock.hold();
        for (std::size_t i = 0; i < crowd; ++i) {
            hoard.push_back(connect());
            hoard.back()->send_bytes(pile);
        }
        newcomer = connect();
        newcomer->send_bytes(protocol::build_packet([](auto b) {
            return protocol::make_cmd_login(b, 1, {nj01.code, nj01.pass, "1", "v"});
        }));
    }
    auto answer = newcomer->read_packet();
    ASSERT_TRUE(answer);
    EXPECT_EQ(Answer{{*answer}}.result().v, nj01.id);
    stop_server();

    auto log = log_.str();
    auto before_login = log.substr(0, log.find("] login nj01"));
    EXPECT_EQ(occurrences(before_login, "] login sh01"), crowd) << "logins are answered first come first served";
    EXPECT_EQ(occurrences(before_login, "] search"), 0u) << "a first turn answers the login alone";
}

} // namespace
} // namespace testserver_test
