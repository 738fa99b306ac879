#pragma once

namespace datamodule {
class TDM;
}

namespace ui {

// Tells the user that the local settings could not be read or written, once for each stretch
// of failures; call it after any action that saves them: it says nothing while they save.
void tell_settings_failure(datamodule::TDM& dm);

} // namespace ui
