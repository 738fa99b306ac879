/*
 * Reads the logged-in user's User_id from the client's user info, as text and as a whole number
 * through whole_number_or_0.
 */
#include "ui/station/user_id.h"

#include "datamodule/tdm.h"
#include "protocol/client.h"
#include "ui/common/typed_text.h"

namespace ui {

QString user_id_text(const datamodule::TDM& dm)
{
    return QString::fromStdString(dm.client().user_info().value("User_id"));
}

int user_id(const datamodule::TDM& dm)
{
    return whole_number_or_0(user_id_text(dm));
}

} // namespace ui
