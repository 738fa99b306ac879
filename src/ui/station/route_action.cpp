#include "ui/station/route_action.h"

#include "datamodule/tdm.h"
#include "protocol/requests.h"

#include <array>

namespace ui {

QString route_action(datamodule::TDM& dm, const QString& action, const QString& p1, const QString& p2,
                     const QString& p3)
{
    auto& client = dm.client();
    client.data_action_and_wait(action.toStdString(), p1.toStdString(), p2.toStdString(), p3.toStdString(),
                                datamodule::TDM::request_timeout_ms);
    return QString::fromStdString(client.data_action_result());
}

bool route_action_fits(const QString& action, const QString& p1, const QString& p2, const QString& p3)
{
    std::array<std::uint8_t, protocol::TClient::request_buffer_size> buffer{};
    const protocol::DataActionRequest request{action.toStdString(), p1.toStdString(), p2.toStdString(),
                                              p3.toStdString()};
    return protocol::make_cmd_data_action(buffer, 0, request).has_value();
}

} // namespace ui
