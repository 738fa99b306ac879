// The order in which connections with requests to answer get their turns.
#include "turn_queue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testserver_test {
namespace {

using Queue = testserver::TurnQueue<const char>;
using Lane = Queue::Lane;

// The connections in the order the queue gives them out until it is empty.
std::string given_out(Queue& q)
{
    std::string order;
    while (const char* next = q.next())
        order += *next;
    return order;
}

// Pushes one connection per letter, in order: a lower-case letter is a newcomer, an upper-case one
// is ready, a digit has requests left over.
std::string turns(const std::string& pushed)
{
    Queue q;
    for (const char& c : pushed)
        q.push(&c, std::islower(c) ? Lane::fresh : std::isupper(c) ? Lane::ready : Lane::waiting);
    return given_out(q);
}

TEST(TurnQueue, NewcomersConnectionsReadyAndLeftOversTakeTurns)
{
    struct Case {
        const char* what;
        std::string pushed;
        std::string order;
    };
    const Case cases[] = {
        {"a crowd of newcomers", "abcR", "aRbc"},
        {"a crowd of ready ones", "RSTa", "aRST"},
        {"all three kinds", "abcRS1", "aR1bSc"},
        {"left-overs and ready ones", "12R", "R12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turns(c.pushed), c.order) << c.what;
}

TEST(TurnQueue, TurnsGoOnFromWhereTheyLeftOffAndARemovedOneIsSkipped)
{
    Queue q;
    const char a = 'a', b = 'b', c = 'c', r = 'R';
    q.push(&a, Lane::fresh);
    q.push(&b, Lane::fresh);
    q.push(&r, Lane::ready);
    EXPECT_EQ(q.next(), &a);
    q.push(&a, Lane::waiting); // answered in part: it waits for its next turn
    q.push(&c, Lane::fresh);
    q.remove(&b);
    EXPECT_EQ(given_out(q), "Rac");
    EXPECT_TRUE(q.empty());
}

} // namespace
} // namespace testserver_test
