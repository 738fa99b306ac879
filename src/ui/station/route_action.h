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

// A change of the own routes ("save" or "delete"): empty when the server carried it out, else
// what to tell the user (the server's refusal, or why no answer came).
QString change_route(datamodule::TDM& dm, const QString& change, const QString& station, const QString& line);

// Whether such a change fits one packet; one that does not is never sent.
bool route_change_fits(const QString& change, const QString& station, const QString& line);

// Whether the request fits one packet; one that does not is never sent.
bool route_action_fits(const QString& action, const QString& p1, const QString& p2, const QString& p3);

} // namespace ui
