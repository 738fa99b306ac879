#include "platform/event_hook.h"

#include <utility>

namespace platform {
namespace {

std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}

} // namespace

std::function<void()> set_process_messages_hook(std::function<void()> h)
{
    return std::exchange(hook(), std::move(h));
}

void process_messages()
{
    if (auto& h = hook())
        h();
}

} // namespace platform
