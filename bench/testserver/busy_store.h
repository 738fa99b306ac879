#pragma once

#include "store.h"

#include <cstddef>
#include <memory>

namespace testserver_bench {

// The open waybills of a busy day.
inline constexpr std::size_t busy_day = 116'000;

// The repository's seed plus `extra` open waybills spread over 300 cities (one of them 上海,
// 310100), sent by the seed's first account: a store the size of a busy day with busy_day.
std::unique_ptr<testserver::Store> busy_store(std::size_t extra);

} // namespace testserver_bench
