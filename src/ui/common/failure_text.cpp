/*
 * Builds the failure message shown to the user from a wait's result, with the reason in brackets
 * when one is known.
 */
#include "ui/common/failure_text.h"

namespace ui {

QString failure_text(const protocol::WaitResult& r)
{
    const std::string why = protocol::wait_failure_text(r.failure());
    // With no reason known, the word stands alone rather than with empty brackets.
    if (why.empty())
        return QStringLiteral("失败");
    return QStringLiteral("失败（") + QString::fromStdString(why) + QStringLiteral("）");
}

QString change_failure_text(const QString& what, const protocol::WaitResult& r)
{
    if (r.outcome_unknown())
        return what + QStringLiteral("结果未知（") + QString::fromStdString(protocol::wait_failure_text(r.failure())) +
               QStringLiteral("）");
    return what + failure_text(r);
}

} // namespace ui
