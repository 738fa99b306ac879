/*
 * Gives the record dialogs the logged-in user's id, as text and as a number, and passes their data
 * actions to data_action with this object's TDM.
 */
#include "ui/station/record_actions.h"

#include "datamodule/tdm.h"
#include "protocol/client.h"
#include "ui/common/typed_text.h"

namespace ui {

QString RecordActions::user_id_text() const
{
    return QString::fromStdString(dm_.client().user_info().value("User_id"));
}

int RecordActions::user_id() const
{
    return whole_number_or_0(user_id_text());
}

ActionReply RecordActions::call(const QString& action, const QString& p1, const QString& p2)
{
    // p2 is empty for actions that take one text.
    return data_action(dm_, action, p1, p2);
}

} // namespace ui
