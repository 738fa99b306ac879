#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace platform {

// A worker thread that can run calls on the main thread. The main thread runs those calls
// in check_synchronize(), which its event loop (or a wait) calls regularly.
class Thread {
public:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // A derived class must call stop_and_wait() in its own destructor, so that execute()
    // never runs against a half-destroyed object.
    virtual ~Thread();

    void start();
    // A derived class that blocks in waits of its own ends them here too.
    virtual void terminate() { terminated_ = true; }
    bool terminated() const { return terminated_; }
    bool finished() const { return finished_; }
    // Waits for execute() to end. On the main thread it keeps running synchronised calls
    // while it waits, so a thread blocked in synchronize() can still finish.
    void wait_for();
    void stop_and_wait();

protected:
    virtual void execute() = 0;
    // Runs fn on the main thread and blocks until it has run; an exception it throws is
    // thrown again here.
    void synchronize(const std::function<void()>& fn);

private:
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
};

// Runs every call that threads have queued for the main thread. Returns whether any ran.
bool check_synchronize();

// Blocks the main thread until a thread queues a call or the time-out passes, so that a
// wait wakes as soon as something is handed over. True when a call is waiting.
bool wait_for_synchronize(std::chrono::milliseconds timeout);

// Called from a worker thread whenever a call is queued, so that an event loop can wake up
// and run check_synchronize().
void set_synchronize_wakeup(std::function<void()> wakeup);

} // namespace platform
