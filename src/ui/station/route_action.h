#pragma once

#include <QString>

namespace datamodule {
class TDM;
}

namespace ui {

// A change of the own routes ("save" or "delete"): empty when the server carried it out, else
// what to tell the user (the server's refusal, or why no answer came).
QString change_route(datamodule::TDM& dm, const QString& change, const QString& station, const QString& line);

// Whether such a change fits one packet; one that does not is never sent.
bool route_change_fits(const QString& change, const QString& station, const QString& line);

} // namespace ui
