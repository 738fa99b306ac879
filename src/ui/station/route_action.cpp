#include "ui/station/route_action.h"

#include "datamodule/tdm.h"
#include "protocol/requests.h"
#include "ui/common/failure_text.h"

#include <array>

namespace ui {
namespace {

constexpr const char* change_route_action = "set_station_path";

} // namespace

QString route_action(datamodule::TDM& dm, const QString& action, const QString& p1, const QString& p2,
                     const QString& p3)
{
    auto& client = dm.client();
    client.data_action_and_wait(action.toStdString(), p1.toStdString(), p2.toStdString(), p3.toStdString(),
                                datamodule::TDM::request_timeout_ms);
    return QString::fromStdString(client.data_action_result());
}

QString change_route(datamodule::TDM& dm, const QString& change, const QString& station, const QString& line)
{
    const protocol::WaitResult r =
        dm.client().data_action_and_wait(change_route_action, station.toStdString(), change.toStdString(),
                                         line.toStdString(), datamodule::TDM::request_timeout_ms);
    const QString what = change == QLatin1String("delete") ? QStringLiteral("删除") : QStringLiteral("保存");
    if (!r)
        return what + failure_text(r);
    if (r->v <= 0)
        return r->msg.empty() ? what + QStringLiteral("失败") : QString::fromStdString(r->msg);
    return {};
}

bool route_change_fits(const QString& change, const QString& station, const QString& line)
{
    return route_action_fits(QString::fromLatin1(change_route_action), station, change, line);
}

bool route_action_fits(const QString& action, const QString& p1, const QString& p2, const QString& p3)
{
    std::array<std::uint8_t, protocol::TClient::request_buffer_size> buffer{};
    const protocol::DataActionRequest request{action.toStdString(), p1.toStdString(), p2.toStdString(),
                                              p3.toStdString()};
    return protocol::make_cmd_data_action(buffer, 0, request).has_value();
}

} // namespace ui
