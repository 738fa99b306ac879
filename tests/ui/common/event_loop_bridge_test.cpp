#include "station.h"

#include "protocol/client.h"

#include <gtest/gtest.h>

namespace {

// The core's blocking login only sees its answer when the bridge runs the socket thread's
// hand-overs from inside Qt's event loop.
TEST(EventLoopBridge, BlockingLoginCompletesThroughQtsEventLoop)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    station.login("sh01", "sh01pass");
    EXPECT_TRUE(station.dm().client().logined());
}

} // namespace
