// Clients that misbehave on purpose: silent or unfinished connections, a full house, a flood of
// requests or of connects, no descriptors left. Each case checks that a well-behaved client is
// still served.
#include "crowding.h"

#include "clocks.h"

#include "protocol/commands.h"
#include "protocol/packet_writer.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace testserver_test {
namespace {

using test_support::ms_per_day;

using DeadlineTest = ServerFixture;

TEST_F(DeadlineTest, UnfinishedAndSilentConnectionsAreDroppedPastTheirDeadlines)
{
    test_support::FixedClock clock(platform::now());
    auto start = clock.now();
    auto active = logged_in(sh01);
    auto half = connect();
    auto login = protocol::build_packet([](auto b) {
        return protocol::make_cmd_login(b, 1, {"sh01", "sh01pass", "1", "v"});
    });
    half->send_bytes(std::span(login).first(login.size() / 2));
    auto silent = connect();
    // Connections are accepted in the order they came, and a newly accepted one's bytes are read
    // no later than the next connection's: once a later newcomer is answered, the server holds
    // both and the half packet, all stamped before the clock moves.
    ASSERT_TRUE(echoes(*connect()));

    clock.set(start + 31'000 / ms_per_day);
    ASSERT_TRUE(echoes(*active));
    EXPECT_TRUE(half->wait_until_dropped()) << "30 s inside one packet";

    clock.set(start + 301'000 / ms_per_day);
    ASSERT_TRUE(echoes(*active)) << "it spoke 270 s ago";
    EXPECT_TRUE(silent->wait_until_dropped()) << "silent for 5 minutes";
}

using CapTest = CappedServerTest<3>;

TEST_F(CapTest, ANewcomerTakesThePlaceOfTheOldestConnectionThatNeverLoggedIn)
{
    auto member = logged_in(sh01);
    auto oldest = connect();
    ASSERT_TRUE(echoes(*oldest));
    auto younger = connect();
    ASSERT_TRUE(echoes(*younger));

    auto newcomer = connect();
    EXPECT_EQ(newcomer->login(nj01.code, nj01.pass).v, nj01.id);
    EXPECT_TRUE(oldest->wait_until_dropped());
    EXPECT_TRUE(echoes(*younger));
    EXPECT_TRUE(echoes(*member));

    // Everyone logged in: now the newcomer is the one turned away.
    ASSERT_EQ(younger->login(bj01.code, bj01.pass).v, bj01.id);
    auto late = connect();
    EXPECT_TRUE(late->wait_until_dropped());
    EXPECT_TRUE(echoes(*member));
}

using FloodTest = SlowSearchTest;

TEST_F(FloodTest, AFloodIsAnsweredInTurnsAndDoesNotHoldUpTheStop)
{
    auto member = logged_in(sh01);
    TestClient flooder(server_->port());
    flooder.send_bytes(fruitless_searches(1000)); // small enough to sit in the socket buffers at once
    ASSERT_TRUE(echoes(*member));
    stop_server();

    // The server read the whole flood at once, yet the echo waited for a few turns of it only,
    // and the stop for the turn in progress.
    auto log = log_.str();
    auto echo_at = log.find("] echo");
    ASSERT_NE(echo_at, std::string::npos);
    EXPECT_LE(occurrences(log.substr(0, echo_at), "] search"), 100u);
    EXPECT_LT(occurrences(log, "] search"), 1000u);
}

// From the server's log: how many newcomers it took in before each answer to an echo.
std::vector<std::size_t> accepts_before_each_echo(const std::string& log)
{
    std::vector<std::size_t> gaps;
    std::size_t accepts = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with("] connected") || line.starts_with("refused a client")) {
            ++accepts;
        } else if (line.ends_with("] echo")) {
            gaps.push_back(accepts);
            accepts = 0;
        }
    }
    return gaps;
}

// A full house of 16 that takes 8 newcomers a round and logs every connection and request.
class ConnectFloodTest : public VerboseServerFixture {
protected:
    testserver::ServerOptions options() const override
    {
        auto o = VerboseServerFixture::options();
        o.max_clients = 16;
        o.accepts_per_round = 8;
        return o;
    }
};

TEST_F(ConnectFloodTest, AConnectedClientIsAnsweredBetweenRoundsOfNewcomers)
{
    constexpr int flood = 200;
    constexpr std::size_t echoes = 12; // three turns of requests
    auto probe = logged_in(sh01);
    Bytes batch;
    for (std::size_t i = 0; i < echoes; ++i) {
        auto p = protocol::build_packet([&](auto b) { return protocol::make_cmd_echo(b, probe->next_seq()); });
        batch.insert(batch.end(), p.begin(), p.end());
    }
    std::vector<std::unique_ptr<TestClient>> flooders;
    {
        // The server finds the echoes and the whole flood waiting at once.
        HeldClock clock;
        clock.hold();
        probe->send_bytes(batch);
        for (int i = 0; i < flood; ++i)
            flooders.push_back(connect());
        clock.release();
        for (std::size_t i = 0; i < echoes; ++i) {
            auto packet = probe->read_packet();
            ASSERT_TRUE(packet) << "dropped after " << i << " answers";
            EXPECT_EQ(Answer{{*packet}}.result().cmd, protocol::cmd_echo);
        }
    }
    stop_server();

    auto log = log_.str();
    auto gaps = accepts_before_each_echo(log.substr(log.find("] login")));
    ASSERT_EQ(gaps.size(), echoes);
    EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), 8u) << ::testing::PrintToString(gaps);
    EXPECT_GE(std::accumulate(gaps.begin(), gaps.end(), std::size_t{0}), 16u)
        << "the flood was still waiting while the echoes were answered";
}

// The descriptor limit that leaves exactly `free` descriptor numbers unused in this process.
rlim_t limit_leaving(int free)
{
    int fd = 0;
    for (; free > 0; ++fd)
        if (fcntl(fd, F_GETFD) == -1)
            --free;
    return static_cast<rlim_t>(fd);
}

// Lowers this process's descriptor limit for the test and restores it afterwards.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

using DescriptorTest = ServerFixture;

TEST_F(DescriptorTest, OutOfDescriptorsANewcomerGetsInOrIsTurnedAwayButNeverLeftHanging)
{
    // The server and the clients share this process: each connection takes two descriptors.
    // Room for two logged-in members, one connection that never logs in and one client end more.
    DescriptorLimit limit(limit_leaving(7));
    auto a = logged_in(sh01);
    auto b = logged_in(nj01);
    auto idle = connect();
    ASSERT_TRUE(echoes(*idle));

    auto newcomer = connect(); // the server has no descriptor left for it
    EXPECT_EQ(newcomer->login(bj01.code, bj01.pass).v, bj01.id);
    EXPECT_TRUE(idle->wait_until_dropped());

    idle.reset();
    auto late = connect(); // everyone is logged in now
    EXPECT_TRUE(late->wait_until_dropped());
    EXPECT_TRUE(echoes(*a));
    EXPECT_TRUE(echoes(*b));
}

} // namespace
} // namespace testserver_test
