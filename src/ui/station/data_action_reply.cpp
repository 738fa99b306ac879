#include "ui/station/data_action_reply.h"

#include "datamodule/tdm.h"
#include "protocol/client.h"
#include "protocol/requests.h"
#include "ui/common/failure_text.h"

#include <array>

namespace ui {

QString ActionReply::failure_report(const QString& what) const
{
    return what + failure_text(failure);
}

// The data-action text is whole only once the answer came: it is emptied when a request is
// sent, and what arrived of a lost answer is no list.
ActionReply data_action(datamodule::TDM& dm, const QString& action, const QString& p1, const QString& p2,
                        const QString& p3)
{
    auto& client = dm.client();
    const protocol::WaitResult r = client.data_action_and_wait(action.toStdString(), p1.toStdString(), p2.toStdString(),
                                                               p3.toStdString(), datamodule::TDM::request_timeout_ms);
    if (!r)
        return {std::nullopt, r.failure()};
    return {QString::fromStdString(client.data_action_result())};
}

bool data_action_fits(const QString& action, const QString& p1, const QString& p2, const QString& p3)
{
    std::array<std::uint8_t, protocol::TClient::request_buffer_size> buffer{};
    const protocol::DataActionRequest request{action.toStdString(), p1.toStdString(), p2.toStdString(),
                                              p3.toStdString()};
    return protocol::make_cmd_data_action(buffer, 0, request).has_value();
}

} // namespace ui
