// Which connection gives way to a newcomer at a full house, as connections come, log in, send
// and go.
#include "room_givers.h"

#include "clocks.h"

#include <gtest/gtest.h>

namespace testserver_test {
namespace {

TEST(RoomGivers, NewcomersPastTheLoginTimeThenAnAccountsSurplusThenYoungNewcomers)
{
    using test_support::ms_per_day;
    const double start = 45'000.0;
    auto at_s = [&](double s) { return start + s * 1000 / ms_per_day; };
    testserver::RoomGivers<const char> room;
    const char a = 'a', b = 'b', c = 'c';

    EXPECT_EQ(room.giver(at_s(0)), nullptr);
    room.arrived(&a, at_s(0));
    room.arrived(&b, at_s(1));
    EXPECT_EQ(room.giver(at_s(1)), &a) << "the oldest of the young newcomers";

    room.logged_in(&a, 7);
    EXPECT_EQ(room.giver(at_s(1)), &b) << "one connection of an account stays";
    room.arrived(&c, at_s(1));
    room.logged_in(&c, 7);
    EXPECT_EQ(room.giver(at_s(1)), &a) << "the account's longest silent before a young newcomer";
    room.heard_from(&a);
    EXPECT_EQ(room.giver(at_s(1)), &c);
    EXPECT_EQ(room.giver(at_s(3.5)), &b) << "a newcomer that had the time a login takes goes first";

    room.logged_in(&c, 0); // a refused login: it is no one's, yet no newcomer again
    EXPECT_EQ(room.giver(at_s(1)), &b);
    room.left(&b);
    EXPECT_EQ(room.giver(at_s(9)), nullptr) << "one account's only connection and one that is no one's";
    room.logged_in(&c, 7);
    EXPECT_EQ(room.giver(at_s(9)), &a) << "logged in again, c is the most recent";
}

} // namespace
} // namespace testserver_test
