// The download on its own, against an update server that misbehaves as the test says.
#include "scripted_http_server.h"

#include "update/http_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;
using update::HttpLimits;
using update::HttpStatus;
using update_test::ScriptedHttpServer;
using update_test::TrickleClock;

// Notes the statuses a fetch reports; the connection takes connecting_takes on the clock.
class Statuses : public update::HttpProgress {
public:
    explicit Statuses(TrickleClock clock, std::chrono::milliseconds connecting_takes = 0ms)
        : clock_(std::move(clock))
        , connecting_takes_(connecting_takes)
    {
    }

    void OnIdStatus(HttpStatus status) override
    {
        heard.push_back(status);
        if (status == HttpStatus::connecting)
            clock_.advance(connecting_takes_);
    }
    void OnIdWorkBegin(std::int64_t) override {}
    void OnIdWork(std::int64_t) override {}

    bool heard_of(HttpStatus status) const { return std::find(heard.begin(), heard.end(), status) != heard.end(); }

    std::vector<HttpStatus> heard;

private:
    TrickleClock clock_;
    std::chrono::milliseconds connecting_takes_;
};

// Bounds as the program's, measured by clock, but for the span of the minimum rate and a time
// limit far beyond it that still ends a fetch the rate misses: the program's would wait 44
// minutes for an announced 256 MiB.
HttpLimits program_limits(const TrickleClock& clock, std::chrono::milliseconds slow_span)
{
    return {.max_body = std::size_t{256} << 20,
            .time_floor = 10s,
            .min_rate = 1024,
            .slow_span = slow_span,
            .clock = clock.reader()};
}

TEST(HttpFetch, ALineBelowTheMinimumRateForAWholeSpanIsGivenUp)
{
    TrickleClock clock;
    ScriptedHttpServer server;
    server.pace_by(clock);
    // A byte each 20 ms: 50 bytes a second, of a body that says it is 256 MiB.
    server.put("/QOR/QOR.exe", {.filler = std::size_t{256} << 20, .trickle = 20ms});
    Statuses progress(clock);

    const auto body = update::http_fetch(server.base_url() + "/QOR/QOR.exe", program_limits(clock, 300ms), &progress);

    EXPECT_FALSE(body);
    EXPECT_TRUE(progress.heard_of(HttpStatus::too_slow));
    // About a span's worth at the trickle's pace; far from what the time bound would let in.
    EXPECT_LT(server.sent("/QOR/QOR.exe"), 100u);
}

TEST(HttpFetch, ALineAboveTheMinimumRateIsNotCut)
{
    struct Case {
        const char* what;
        ScriptedHttpServer::Reply reply;
        std::size_t min_rate;
        std::chrono::milliseconds connecting_takes = 0ms;
    } cases[] = {
        // 64 KiB each 10 ms, over three spans.
        {"far above the minimum", {.filler = std::size_t{4} << 20, .trickle = 10ms, .piece = 64 << 10}, 1024},
        // A byte each 2 ms, 500 bytes a second, over three spans.
        {"just above the minimum", {.filler = 300, .trickle = 2ms}, 400},
        // Setting up the connection brings no bytes and is no slow line.
        {"after a connection slow to set up", {.filler = 300, .trickle = 2ms}, 400, 1s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrickleClock clock;
        ScriptedHttpServer server;
        server.pace_by(clock);
        server.put("/QOR/QOR.exe", c.reply);
        HttpLimits limits = program_limits(clock, 200ms);
        limits.min_rate = c.min_rate;
        Statuses progress(clock, c.connecting_takes);

        const auto body = update::http_fetch(server.base_url() + "/QOR/QOR.exe", limits, &progress);

        ASSERT_TRUE(body);
        EXPECT_EQ(body->size(), c.reply.filler);
        EXPECT_FALSE(progress.heard_of(HttpStatus::too_slow));
    }
}

} // namespace
