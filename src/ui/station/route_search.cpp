#include "ui/station/route_search.h"

#include "ui/station/route_action.h"
#include "ui/station/route_grid.h"

#include <QLabel>

namespace ui {

namespace {

constexpr int result_limit = 100;

// Tells the user why the search cannot be sent; false when it can.
bool refused(const RouteSearch& search)
{
    if (refuse_typed(search.typed))
        return true;
    if (!route_action_fits(search.action, search.p1, search.p2, {})) {
        refuse_input(QStringLiteral("查询内容太长，请缩短后再查询！"), search.typed.front().field);
        return true;
    }
    return false;
}

} // namespace

void search_routes(datamodule::TDM& dm, const RouteSearch& search, QTableWidget& grid, QLabel& count)
{
    if (refused(search))
        return;
    const int n = fill_route_grid(grid, route_action(dm, search.action, search.p1, search.p2, {}));
    count.setText((n >= result_limit ? QStringLiteral("前%1条") : QStringLiteral("共%1条")).arg(n));
}

} // namespace ui
