#pragma once

#include "store.h"

#include <cstddef>
#include <memory>

namespace testserver_bench {

// The repository's seed plus `extra` open waybills spread over 300 cities (one of them 上海,
// 310100), sent by the seed's first account: a store the size of a busy day.
std::unique_ptr<testserver::Store> busy_store(std::size_t extra);

} // namespace testserver_bench
