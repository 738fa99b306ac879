#pragma once

#include <atomic>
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
    void terminate() { terminated_ = true; }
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

// Called from a worker thread whenever a call is queued, so that an event loop can wake up
// and run check_synchronize().
void set_synchronize_wakeup(std::function<void()> wakeup);

} // namespace platform
