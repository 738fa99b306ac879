// The order in which connections with requests to answer get their turns.
#include "turn_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testserver_test {
namespace {

using Queue = testserver::TurnQueue<const char>;
using Lane = Queue::Lane;

struct Pushed {
    const char* name; // one letter per connection, pushed in this order
    Lane lane;
};

// The names in the order the queue gives them out until it is empty.
std::string turns(const std::vector<Pushed>& pushed)
{
    Queue q;
    for (const auto& p : pushed)
        q.push(p.name, p.lane);
    std::string order;
    while (const char* next = q.next())
        order += *next;
    return order;
}

TEST(TurnQueue, NewcomersConnectionsReadyAndLeftOversTakeTurns)
{
    struct Case {
        const char* what;
        std::vector<Pushed> pushed;
        std::string order;
    };
    const Case cases[] = {
        {"a crowd of newcomers", {{"a", Lane::fresh}, {"b", Lane::fresh}, {"c", Lane::fresh}, {"R", Lane::ready}}, "aRbc"},
        {"a crowd of ready ones", {{"R", Lane::ready}, {"S", Lane::ready}, {"T", Lane::ready}, {"a", Lane::fresh}}, "aRST"},
        {"all three kinds",
         {{"a", Lane::fresh}, {"b", Lane::fresh}, {"c", Lane::fresh}, {"R", Lane::ready}, {"S", Lane::ready},
          {"w", Lane::waiting}},
         "aRwbSc"},
        {"left-overs and ready ones", {{"w", Lane::waiting}, {"x", Lane::waiting}, {"R", Lane::ready}}, "Rwx"},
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
    std::string order;
    while (const char* next = q.next())
        order += *next;
    EXPECT_EQ(order, "Rac");
    EXPECT_TRUE(q.empty());
}

} // namespace
} // namespace testserver_test
