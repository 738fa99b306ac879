/*
 * Wraps an eventfd counter: signal adds one, and clear reads it back to zero; poll on the handle
 * sees it readable while the count is above zero.
 */
#include "platform/wakeup.h"

#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

Wakeup::Wakeup()
    : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd_ < 0)
        throw std::runtime_error("no wake-up signal for the connection thread");
}

Wakeup::~Wakeup()
{
    ::close(fd_);
}

void Wakeup::signal()
{
    std::uint64_t one = 1;
    (void)::write(fd_, &one, sizeof one);
}

void Wakeup::clear()
{
    // The descriptor is non-blocking, so clearing with nothing raised returns at once.
    std::uint64_t count = 0;
    (void)::read(fd_, &count, sizeof count);
}

} // namespace platform
