#pragma once

#include "protocol/wait_result.h"

#include <QString>

namespace ui {

// "失败", followed by why no answer came when the wait says so, e.g. that the line was down.
QString failure_text(const protocol::WaitResult& r);

} // namespace ui
