// The order in which connections with requests to answer get their turns.
#include "turn_queue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testserver_test {
namespace {

using Queue = testserver::TurnQueue<const char>;
using Lane = Queue::Lane;

// The connections in the order the queue gives them out until it is empty: the logins, then the
// other turns.
std::string given_out(Queue& q)
{
    std::string order;
    while (const char* next = q.next_login())
        order += *next;
    while (const char* next = q.next())
        order += *next;
    return order;
}

// Pushes one connection per letter, in order: a lower-case letter is a newcomer's login, an
// upper-case one is ready, a digit has requests left over.
std::string turns(const std::string& pushed)
{
    Queue q;
    for (const char& c : pushed)
        q.push(&c, std::islower(c) ? Lane::login : std::isupper(c) ? Lane::ready : Lane::waiting);
    return given_out(q);
}

TEST(TurnQueue, LoginsGoFirstThenConnectionsReadyAndLeftOversTakeTurns)
{
    struct Case {
        const char* what;
        std::string pushed;
        std::string order;
    };
    const Case cases[] = {
        {"logins behind a crowd", "RST1234ab", "abR1S2T34"},
        {"a crowd of logins", "abcR", "abcR"},
        {"left-overs and ready ones", "12R", "R12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turns(c.pushed), c.order) << c.what;
}

TEST(TurnQueue, TurnsGoOnFromWhereTheyLeftOffAndARemovedOneIsSkipped)
{
    Queue q;
    const char a = 'a', b = 'b', c = 'c', r = 'R', s = 'S';
    q.push(&a, Lane::login);
    q.push(&b, Lane::login);
    q.push(&r, Lane::ready);
    q.push(&s, Lane::ready);
    EXPECT_EQ(q.next_login(), &a);
    q.push(&a, Lane::waiting); // answered in part: it waits for its next turn
    EXPECT_EQ(q.next(), &r);
    q.push(&c, Lane::login);
    q.remove(&b);
    EXPECT_EQ(given_out(q), "caS") << "after a ready one, the left-overs' turn";
    EXPECT_TRUE(q.empty());
}

} // namespace
} // namespace testserver_test
