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

// Notes the statuses a fetch reports.
class Statuses : public update::HttpProgress {
public:
    void OnIdStatus(HttpStatus status) override { heard.push_back(status); }
    void OnIdWorkBegin(std::int64_t) override {}
    void OnIdWork(std::int64_t) override {}

    bool heard_of(HttpStatus status) const { return std::find(heard.begin(), heard.end(), status) != heard.end(); }

    std::vector<HttpStatus> heard;
};

// Bounds as the program's, but for the span of the minimum rate and a time limit far beyond it
// that still ends a fetch the rate misses: the program's would wait 44 minutes for an announced
// 256 MiB.
HttpLimits program_limits(std::chrono::milliseconds slow_span)
{
    return {.max_body = std::size_t{256} << 20, .time_floor = 10s, .min_rate = 1024, .slow_span = slow_span};
}

TEST(HttpFetch, ALineBelowTheMinimumRateForAWholeSpanIsGivenUp)
{
    ScriptedHttpServer server;
    // A byte each 20 ms: 50 bytes a second, of a body that says it is 256 MiB.
    server.put("/QOR/QOR.exe", {.filler = std::size_t{256} << 20, .trickle = 20ms});
    Statuses progress;

    const auto body = update::http_fetch(server.base_url() + "/QOR/QOR.exe", program_limits(300ms), &progress);

    EXPECT_FALSE(body);
    EXPECT_TRUE(progress.heard_of(HttpStatus::too_slow));
    // About a span's worth at the trickle's pace; far from what the time bound would let in.
    EXPECT_LT(server.sent("/QOR/QOR.exe"), 200u);
}

TEST(HttpFetch, ALineAtOrAboveTheMinimumRateIsNotCut)
{
    struct Case {
        const char* what;
        ScriptedHttpServer::Reply reply;
        std::size_t min_rate;
    } cases[] = {
        {"as fast as the line goes", {.filler = std::size_t{4} << 20}, 1024},
        // A byte each 2 ms, 500 bytes a second at most, over several spans.
        {"slow but above the minimum", {.filler = 300, .trickle = 2ms}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer server;
        server.put("/QOR/QOR.exe", c.reply);
        HttpLimits limits = program_limits(200ms);
        limits.min_rate = c.min_rate;
        Statuses progress;

        const auto body = update::http_fetch(server.base_url() + "/QOR/QOR.exe", limits, &progress);

        ASSERT_TRUE(body);
        EXPECT_EQ(body->size(), c.reply.filler);
        EXPECT_FALSE(progress.heard_of(HttpStatus::too_slow));
    }
}

} // namespace
