#pragma once

#include "ui/common/typed_input.h"

#include <QString>

#include <vector>

class QLabel;
class QTableWidget;

namespace datamodule {
class TDM;
}

namespace ui {

// One route search as the user asked for it: the data action, its two texts, and what the
// user typed into them.
struct RouteSearch {
    QString action;
    QString p1;
    QString p2;
    std::vector<TypedField> typed;
};

// Runs the search and shows its result: the routes in the grid, their count in the label ("前"
// when the server's limit of 100 may have cut the list). A typed text that cannot be sent as
// typed, or a search too long for a request, is refused with a message and nothing is sent.
void search_routes(datamodule::TDM& dm, const RouteSearch& search, QTableWidget& grid, QLabel& count);

} // namespace ui
