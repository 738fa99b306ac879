#pragma once

#include <cstddef>

// Bytes the program holds through operator new right now, as requested by the callers
// (the allocator's own overhead is not included).
std::size_t live_allocated_bytes();
