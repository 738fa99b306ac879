#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// Runs one call through synchronize and remembers where it ran and what came back.
class OneCall : public platform::Thread {
public:
    explicit OneCall(bool fail)
        : fail_(fail)
    {
    }
    ~OneCall() override { stop_and_wait(); }

    std::thread::id ran_on;
    std::string error;

protected:
    void execute() override
    {
        try {
            synchronize([this] {
                ran_on = std::this_thread::get_id();
                if (fail_)
                    throw std::runtime_error("refused on the main thread");
            });
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    }

private:
    bool fail_;
};

} // namespace

TEST(Thread, SynchronizedCallsRunOnTheWaitingThreadAndWakeItsLoop)
{
    std::atomic<int> wakeups{0};
    platform::set_synchronize_wakeup([&] { ++wakeups; });
    OneCall t(false);
    t.start();
    t.wait_for(); // runs the pending call meanwhile instead of deadlocking
    platform::set_synchronize_wakeup({});
    EXPECT_EQ(t.ran_on, std::this_thread::get_id());
    EXPECT_EQ(wakeups, 1);
    EXPECT_TRUE(t.finished());
}

TEST(Thread, AnErrorOfTheCallIsThrownAgainInTheThread)
{
    OneCall t(true);
    t.start();
    t.wait_for();
    EXPECT_EQ(t.error, "refused on the main thread");
}

TEST(Thread, AWaitForAHandOverEndsWhenOneIsQueued)
{
    using namespace std::chrono_literals;
    EXPECT_FALSE(platform::wait_for_synchronize(1ms)); // nothing queued: the time-out
    OneCall t(false);
    t.start();
    EXPECT_TRUE(platform::wait_for_synchronize(10s)); // returns on the queued call, not after 10 s
    EXPECT_TRUE(platform::check_synchronize());
    t.wait_for();
}
