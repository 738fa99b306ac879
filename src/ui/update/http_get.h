#pragma once

#include "update/http_fetch.h"

#include <atomic>
#include <optional>
#include <string>

namespace ui {

// update::http_fetch, run on a thread of its own while the calling thread's event loop goes
// on, so that its windows stay responsive; `progress`, when given, hears of each stage on the
// calling thread. Besides the fetch's own failures it gives none when `cancel` is set, or when
// the calling thread's event loops are told to end (as when the program ends) before the body
// came.
std::optional<std::string> http_get(const std::string& url, const update::HttpLimits& limits,
                                    update::HttpProgress* progress = nullptr,
                                    const std::atomic<bool>* cancel = nullptr);

} // namespace ui
