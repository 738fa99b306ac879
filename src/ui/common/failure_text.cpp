#include "ui/common/failure_text.h"

namespace ui {

QString failure_text(const protocol::WaitResult& r)
{
    const std::string why = protocol::wait_failure_text(r.failure());
    if (why.empty())
        return QStringLiteral("失败");
    return QStringLiteral("失败（") + QString::fromStdString(why) + QStringLiteral("）");
}

} // namespace ui
