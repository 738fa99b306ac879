#pragma once

#include <QString>

namespace datamodule {
class TDM;
}

namespace ui {

// The User_id of the logged-in user, as the server sent it: the owner of the station's records.
QString user_id_text(const datamodule::TDM& dm);
// The same read as a decimal number (0 when it is none).
int user_id(const datamodule::TDM& dm);

} // namespace ui
