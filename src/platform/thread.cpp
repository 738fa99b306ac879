/*
 * Runs Thread::execute on a std::thread and hands calls to the main thread through one
 * process-wide queue. synchronize queues a pointer to a PendingCall on its own stack under
 * queue_mutex, wakes any waiter and the hook, then sleeps on call_done until check_synchronize has
 * run the call and set done. wait_for keeps running queued calls while it waits for finished_.
 */
#include "platform/thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace platform {
namespace {

struct PendingCall {
    const std::function<void()>* fn;
    std::exception_ptr error;
    bool done = false;
};

std::mutex queue_mutex;
std::condition_variable call_done;
std::condition_variable call_queued;
std::deque<PendingCall*> pending;
std::function<void()> wakeup_hook;

} // namespace

Thread::~Thread()
{
    stop_and_wait();
}

void Thread::start()
{
    thread_ = std::thread([this] {
        try {
            execute();
        } catch (...) {
            // A failing run ends the thread; the owner sees it as a thread that stopped
            // moving data, as with any lost connection.
        }
        // Set after a throw as well, so wait_for can end.
        finished_ = true;
    });
}

void Thread::wait_for()
{
    if (!thread_.joinable())
        return;
    using namespace std::chrono_literals;
    while (!finished_) {
        // Sleeps 1 ms only when no call ran.
        if (!check_synchronize())
            std::this_thread::sleep_for(1ms);
    }
    thread_.join();
}

void Thread::stop_and_wait()
{
    terminate();
    wait_for();
}

void Thread::synchronize(const std::function<void()>& fn)
{
    PendingCall call{&fn, nullptr};
    std::function<void()> wakeup;
    {
        std::lock_guard lock(queue_mutex);
        pending.push_back(&call);
        // The hook is copied under the lock and called outside it, since std::mutex is not
        // recursive and a hook that takes queue_mutex would otherwise block.
        wakeup = wakeup_hook;
    }
    call_queued.notify_all();
    if (wakeup)
        wakeup();
    std::unique_lock lock(queue_mutex);
    call_done.wait(lock, [&] { return call.done; });
    if (call.error)
        std::rethrow_exception(call.error);
}

bool check_synchronize()
{
    std::deque<PendingCall*> calls;
    {
        std::lock_guard lock(queue_mutex);
        // Taking the whole queue lets the calls run without the lock; calls queued meanwhile wait
        // for the next check.
        calls.swap(pending);
    }
    for (PendingCall* call : calls) {
        try {
            (*call->fn)();
        } catch (...) {
            call->error = std::current_exception();
        }
        std::lock_guard lock(queue_mutex);
        // done is set under the lock so the waiting thread's predicate sees it; the PendingCall
        // lives on that thread's stack until then.
        call->done = true;
    }
    if (!calls.empty())
        call_done.notify_all();
    return !calls.empty();
}

bool wait_for_synchronize(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(queue_mutex);
    return call_queued.wait_for(lock, timeout, [] { return !pending.empty(); });
}

void set_synchronize_wakeup(std::function<void()> wakeup)
{
    std::lock_guard lock(queue_mutex);
    wakeup_hook = std::move(wakeup);
}

} // namespace platform
