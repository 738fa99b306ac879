#pragma once

#include "protocol/wait_result.h"

#include <QString>

namespace ui {

// "失败", followed by why no answer came when the wait says so, e.g. that the line was down.
// Right for a read, which changes nothing on the server whatever became of it.
QString failure_text(const protocol::WaitResult& r);

// What the user is told when a change got no answer, e.g. "保存失败（网络连接中断，未能发送）"
// for "保存"; a change that went out and whose answer was lost may have been carried out:
// "保存结果未知（服务器没有及时回答）".
QString change_failure_text(const QString& what, const protocol::WaitResult& r);

} // namespace ui
