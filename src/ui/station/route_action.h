#pragma once

#include <QString>

namespace datamodule {
class TDM;
}

namespace ui {

// A data action of the route dialogs: sent, waited for up to 5 s, and its reply text (empty
// when no answer came).
QString route_action(datamodule::TDM& dm, const QString& action, const QString& p1, const QString& p2,
                     const QString& p3);

// Whether the request fits one packet; one that does not is never sent.
bool route_action_fits(const QString& action, const QString& p1, const QString& p2, const QString& p3);

} // namespace ui
