/*
 * Checks a route search, runs it as a blocking data action with the window's buttons off, and
 * shows the routes and their count. A refused search or a failed call leaves the grid and the
 * count as they were.
 */
#include "ui/station/route_search.h"

#include "ui/common/actions_off.h"
#include "ui/common/message_box.h"
#include "ui/station/data_action_reply.h"
#include "ui/station/route_grid.h"

#include <QLabel>
#include <QTableWidget>

namespace ui {

namespace {

constexpr int result_limit = 100;

// Tells the user why the search cannot be sent; false when it can.
bool refused(const RouteSearch& search)
{
    // The typed texts are checked first; refuse_typed tells the user itself.
    if (refuse_typed(search.typed))
        return true;
    if (!data_action_fits(search.action, search.p1, search.p2)) {
        // The message points the user at the first typed field, so typed must hold at least one
        // field.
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
    const ActionsOff off(*grid.window());
    const ActionReply reply = data_action(dm, search.action, search.p1, search.p2);
    if (!reply.text) {
        show_info(reply.failure_report(QStringLiteral("查询")));
        return;
    }
    const int n = fill_route_grid(grid, *reply.text);
    // 100 or more rows show as 前N, since the server's limit may have cut the list; fewer show as
    // 共N.
    count.setText((n >= result_limit ? QStringLiteral("前%1条") : QStringLiteral("共%1条")).arg(n));
}

} // namespace ui
