/*
 * Checks the waybill grid frame's painting: the frame reports each painted row through
 * set_on_painted, and that report is what registers waybills for the status refresh. Each test
 * binds 100 waybills with ids 1 to 100, newest last, so row r shows id 100 - r. The frame is 1000
 * by 300, so only some rows fit, and the tests compare the reported rows with the rows the
 * viewport can show. Other tests check that refresh_visible_rows reports every visible row but
 * repaints only changed cells, what request a FakePeer receives, and how the column widths add up.
 */
#include "lists_fixtures.h"
#include "paint_watch.h"
#include "peer_packets.h"
#include "protocol/requests.h"
#include "ui/waybills/frame_msg_list.h"
#include "widgets.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QTableView>

#include <gtest/gtest.h>

#include <set>

using ui::WaybillTableModel;

namespace {

// Only the rows on screen are painted, and so only their waybills are registered for the
// status refresh.
TEST(FrameMsgList, PaintsAndReportsOnlyTheVisibleRows)
{
    WaybillTableModel::CityList feed;
    for (std::int64_t id = 1; id <= 100; ++id)
        feed.push_back(std::make_unique<protocol::TClientMsg>(lists_test::waybill(id)));
    ui::TFrame_msg_list frame;
    std::set<int> painted_rows;
    std::set<std::int64_t> painted_ids;
    frame.set_on_painted([&](int row, const protocol::TClientMsg& msg) {
        painted_rows.insert(row);
        painted_ids.insert(msg.id());
    });
    // Because the feed is bound newest last, the view shows it reversed: row 0 holds id 100 and
    // row 99 holds id 1.
    frame.model().bind_newest_last(feed);
    frame.resize(1000, 300);
    frame.show();
    // grab() paints the frame at once, so painted_rows fills without waiting for the event loop.
    frame.grab();

    QTableView& grid = *ui_test::child<QTableView>(&frame, "StringGrid_msg_list");
    // The row under the viewport's last pixel is the last row that is even partly visible. Rows
    // below it must not be painted.
    const int last_visible = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GT(last_visible, 5);
    // Rows 0 to last_visible are painted and no others, so the set holds last_visible + 1 entries.
    EXPECT_EQ(painted_rows.size(), static_cast<std::size_t>(last_visible + 1));
    EXPECT_EQ(*painted_rows.begin(), 0);
    EXPECT_EQ(*painted_rows.rbegin(), last_visible);
    EXPECT_TRUE(painted_ids.contains(100)) << "row 0 is the newest waybill";
    EXPECT_EQ(grid.rowHeight(0), ui::TFrame_msg_list::row_height);
}

// The periodic refresh renews what a repaint renews, every visible row's registration, but paints
// only the cells whose text changed.
TEST(FrameMsgList, PeriodicRefreshPaintsOnlyChangedCellsAndReportsEveryVisibleRow)
{
    WaybillTableModel::CityList feed;
    for (std::int64_t id = 1; id <= 100; ++id)
        feed.push_back(std::make_unique<protocol::TClientMsg>(lists_test::waybill(id)));
    ui::TFrame_msg_list frame;
    std::set<std::int64_t> reported;
    frame.set_on_painted([&](int, const protocol::TClientMsg& msg) { reported.insert(msg.id()); });
    frame.model().bind_newest_last(feed);
    QTableView& grid = *ui_test::child<QTableView>(&frame, "StringGrid_msg_list");
    // Starts watching before show(), so the first paint is also collected.
    lists_test::PaintWatch painted(*grid.viewport());
    frame.resize(1000, 300);
    frame.show();
    // Waits for the first real paint so that last_visible is measured on a laid-out grid.
    ASSERT_TRUE(ui_test::wait_until([&] { return !painted.region.isEmpty(); }));
    const int last_visible = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GT(last_visible, 5);
    auto cell = [&](int row, int column) { return grid.visualRect(frame.model().index(row, column)); };
    // Whatever is painted next, after all updates asked for so far.
    auto next_paint = [&] {
        // Clearing first means the next region returned holds only what the next paint touched.
        painted.region = {};
        EXPECT_TRUE(ui_test::wait_until([&] { return !painted.region.isEmpty(); }));
        return painted.region;
    };

    reported.clear();
    frame.refresh_visible_rows();
    EXPECT_EQ(reported.size(), static_cast<std::size_t>(last_visible + 1));
    // A repaint forced on one cell acts as a marker. If the refresh had asked for more, the region
    // would be larger than this cell.
    grid.viewport()->update(cell(1, 0)); // painted by hand, as a marker
    EXPECT_EQ(next_paint(), QRegion(cell(1, 0))) << "nothing changed, nothing else painted";

    // The third-newest waybill is id 98, and the grid shows it on row 2.
    protocol::TClientMsg& third = *feed[feed.size() - 3];
    third.set_is_deal(true);
    third.set_statue(101);
    reported.clear();
    frame.refresh_visible_rows();
    EXPECT_EQ(reported.size(), static_cast<std::size_t>(last_visible + 1));
    // Only the state cell of row 2 changed its text, so only that cell is repainted, although
    // every visible row was reported.
    EXPECT_EQ(next_paint(), QRegion(cell(2, WaybillTableModel::col_state)));
    EXPECT_NE(frame.model().index(2, WaybillTableModel::col_state).data().toString(), "未成交");
    QImage on_screen = QGuiApplication::primaryScreen()->grabWindow(frame.winId()).toImage();
    QImage fresh = frame.grab().toImage();
    // A screenshot is compared with a full repaint to show that painting one cell leaves nothing
    // stale on screen.
    EXPECT_EQ(on_screen.convertToFormat(fresh.format()), fresh) << "the screen shows what a full repaint shows";

    // A hidden grid is not painted, so a refresh reports no rows.
    frame.hide();
    reported.clear();
    frame.refresh_visible_rows();
    EXPECT_TRUE(reported.empty()) << "a grid off screen is not painted";
}

// What the grid draws is what the status refresh asks the server about, and nothing else.
TEST(FrameMsgList, DrawnRowsAreRegisteredForTheStatusRefresh)
{
    test_support::FakePeer peer;
    lists_test::OfflineStation station;
    // The client talks to the fake peer, so the test can read the request it sends.
    station.client().set_port(peer.port());
    ASSERT_TRUE(station.client().connect());
    WaybillTableModel::CityList feed;
    for (std::int64_t id = 1; id <= 100; ++id)
        feed.push_back(std::make_unique<protocol::TClientMsg>(lists_test::waybill(id)));
    ui::TFrame_msg_list frame;
    // Attaching the data module is what turns each painted row into a registration for the status
    // refresh.
    frame.attach(*station.dm);
    frame.model().bind_newest_last(feed);
    frame.resize(1000, 300);
    frame.show();
    frame.grab();
    QTableView& grid = *ui_test::child<QTableView>(&frame, "StringGrid_msg_list");
    std::set<std::int64_t> drawn;
    // Rebuilds the ids the grid should have drawn from the newest-first order: row r shows id 100
    // - r.
    for (int row = 0; row <= grid.rowAt(grid.viewport()->height() - 1); ++row)
        drawn.insert(100 - row); // newest first

    // get_flow_no_refresh is expected to send only when something was registered, so a false
    // result means no row was registered.
    ASSERT_TRUE(station.client().get_flow_no_refresh()) << "nothing was registered";
    auto refresh_requests = [&] { return test_support::requests_of(peer, protocol::cmd_get_flow_no_refresh); };
    ASSERT_TRUE(ui_test::wait_until([&] { return !refresh_requests().empty(); }));
    // Decodes the ids carried by the first refresh request the peer received.
    auto ids = protocol::read_request_flow_no_refresh(refresh_requests().front());
    ASSERT_TRUE(ids);
    EXPECT_EQ(std::set<std::int64_t>(ids->begin(), ids->end()), drawn);
}

TEST(FrameMsgList, GoodsColumnTakesTheRestOfTheWidth)
{
    ui::TFrame_msg_list frame;
    QTableView& grid = *ui_test::child<QTableView>(&frame, "StringGrid_msg_list");
    // The phone column is hidden before the frame is ever shown.
    EXPECT_TRUE(grid.isColumnHidden(WaybillTableModel::col_tel));
    frame.show();
    for (int width : {800, 1024, 1600}) {
        frame.resize(width, 300);
        int sum = -1; // the hidden phone column
        for (int c = 0; c < WaybillTableModel::col_tel; ++c)
            sum += grid.columnWidth(c);
        // At each width, the visible columns add up to the frame width less 30, so the goods
        // column absorbs every change in width.
        EXPECT_EQ(sum, width - 30) << width;
    }
}

} // namespace
