#include "ui/station/record_actions.h"

#include "datamodule/tdm.h"
#include "protocol/client.h"
#include "protocol/requests.h"
#include "ui/common/failure_text.h"
#include "ui/common/typed_text.h"

#include <array>

namespace ui {
namespace {

constexpr int timeout_ms = datamodule::TDM::request_timeout_ms;

} // namespace

QString RecordActions::user_id_text() const
{
    return QString::fromStdString(dm_.client().user_info().value("User_id"));
}

int RecordActions::user_id() const
{
    return whole_number_or_0(user_id_text());
}

QString ActionReply::failure_report(const QString& what) const
{
    return what + failure_text(failure);
}

// The data-action text is whole only once the answer came: it is emptied when a request is
// sent, and what arrived of a lost answer is no list.
ActionReply RecordActions::call(const QString& action, const QString& p1, const QString& p2)
{
    auto& client = dm_.client();
    const protocol::WaitResult r =
        client.data_action_and_wait(action.toStdString(), p1.toStdString(), p2.toStdString(), "", timeout_ms);
    if (!r)
        return {std::nullopt, r.failure()};
    return {QString::fromStdString(client.data_action_result())};
}

bool RecordActions::fits(const QString& action, const QString& p1, const QString& p2)
{
    std::array<std::uint8_t, protocol::TClient::request_buffer_size> buffer{};
    const protocol::DataActionRequest request{action.toStdString(), p1.toStdString(), p2.toStdString(), ""};
    return protocol::make_cmd_data_action(buffer, 0, request).has_value();
}

} // namespace ui
