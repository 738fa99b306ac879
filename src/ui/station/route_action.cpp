/*
 * Sends a change of the own routes as the set_station_path data action and reads the server's
 * verdict, and checks beforehand whether such a change fits one request. Both pass station, change
 * and line in that order.
 */
#include "ui/station/route_action.h"

#include "datamodule/tdm.h"
#include "ui/common/failure_text.h"
#include "ui/station/data_action_reply.h"

namespace ui {
namespace {

constexpr const char* change_route_action = "set_station_path";

} // namespace

RouteChange change_route(datamodule::TDM& dm, const QString& change, const QString& station, const QString& line)
{
    const protocol::WaitResult r =
        dm.client().data_action_and_wait(change_route_action, station.toStdString(), change.toStdString(),
                                         line.toStdString(), datamodule::TDM::request_timeout_ms);
    // Any change other than "delete" is reported as a save.
    const QString what = change == QLatin1String("delete") ? QStringLiteral("删除") : QStringLiteral("保存");
    if (!r)
        return {change_failure_text(what, r), r.outcome_unknown()};
    if (r->v <= 0)
        return {r->msg.empty() ? what + QStringLiteral("失败") : QString::fromStdString(r->msg)};
    return {};
}

bool route_change_fits(const QString& change, const QString& station, const QString& line)
{
    return data_action_fits(QString::fromLatin1(change_route_action), station, change, line);
}

} // namespace ui
