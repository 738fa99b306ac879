// Replaces the global operator new and delete with counting versions. Kept in a file of its
// own so that the compiler never sees an allocation and its release side by side.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> live_bytes{0};
// Each block starts with its size, padded so that the caller's part stays fully aligned.
constexpr std::size_t size_prefix = alignof(std::max_align_t);

} // namespace

std::size_t live_allocated_bytes()
{
    return live_bytes;
}

void* operator new(std::size_t n)
{
    auto* base = static_cast<unsigned char*>(std::malloc(n + size_prefix));
    if (!base)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(base) = n;
    live_bytes += n;
    return base + size_prefix;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    auto* base = static_cast<unsigned char*>(p) - size_prefix;
    live_bytes -= *reinterpret_cast<std::size_t*>(base);
    std::free(base);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
