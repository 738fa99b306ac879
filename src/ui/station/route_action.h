#pragma once

#include <QString>

namespace datamodule {
class TDM;
}

namespace ui {

// What became of a change of the own routes.
struct RouteChange {
    // Empty when the server carried it out, else what to tell the user (the server's refusal,
    // or why no answer came).
    QString failure;
    // The request reached the server, or may have: the list may have changed.
    bool reached = true;
};

// A change of the own routes ("save" or "delete").
RouteChange change_route(datamodule::TDM& dm, const QString& change, const QString& station, const QString& line);

// Whether such a change fits one packet; one that does not is never sent.
bool route_change_fits(const QString& change, const QString& station, const QString& line);

} // namespace ui
