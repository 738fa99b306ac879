#include "platform/event_hook.h"

namespace platform {
namespace {

std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}

} // namespace

void set_process_messages_hook(std::function<void()> h)
{
    hook() = std::move(h);
}

void process_messages()
{
    if (auto& h = hook())
        h();
}

} // namespace platform
