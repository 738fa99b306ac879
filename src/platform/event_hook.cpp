/*
 * Keeps one process-messages step and one pair of wait hooks in function-local statics made on
 * first use; WaitScope runs begin when built and end when destroyed, and run skips any hook left
 * empty.
 */
#include "platform/event_hook.h"

#include <utility>

namespace platform {
namespace {

std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}

WaitHooks& wait_hooks()
{
    static WaitHooks h;
    return h;
}

void run(const std::function<void()>& h)
{
    if (h)
        h();
}

} // namespace

std::function<void()> set_process_messages_hook(std::function<void()> h)
{
    return std::exchange(hook(), std::move(h));
}

void process_messages()
{
    run(hook());
}

WaitHooks set_wait_hooks(WaitHooks hooks)
{
    return std::exchange(wait_hooks(), std::move(hooks));
}

WaitScope::WaitScope()
{
    run(wait_hooks().begin);
}

WaitScope::~WaitScope()
{
    run(wait_hooks().end);
}

} // namespace platform
