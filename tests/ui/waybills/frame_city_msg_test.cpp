#include "clocks.h"
#include "lists_fixtures.h"
#include "ui/common/message_box.h"
#include "ui/waybills/frame_city_msg.h"
#include "ui/waybills/frame_msg_list.h"
#include "widgets.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using lists_test::waybill;

namespace {

struct CityFeed : ::testing::Test {
    const platform::TDateTime t0 = 45'000.25;
    test_support::FixedClock clock{t0};
    lists_test::OfflineStation station;
    ui::TFrame_city_msg frame;
    std::int64_t elapsed_ms = 0;

    CityFeed() { frame.attach(*station.dm); }
    void after_ms(std::int64_t ms)
    {
        elapsed_ms += ms;
        clock.set(t0 + static_cast<double>(elapsed_ms) / test_support::ms_per_day);
        frame.do_on_timer();
    }
    QTableView& grid() { return *ui_test::child<QTableView>(&frame, "StringGrid_msg_list"); }
    QString count_text() { return ui_test::child<QLabel>(&frame, "Label_count")->text(); }
    QString top_id() { return grid().model()->index(0, 0).data().toString(); }
    // The waybill of a row; -1 for none.
    std::int64_t id_at(int row)
    {
        const protocol::TClientMsg* m = frame.get_msg_by_row(row);
        return m ? m->id() : -1;
    }
    QPoint at_row(int row) { return grid().visualRect(grid().model()->index(row, 1)).center(); }
    // The feed on screen with waybills 101 to 103, newest first.
    void show_three()
    {
        frame.resize(1000, 300);
        frame.show();
        station.arrive({waybill(101), waybill(102), waybill(103)}, 0);
        after_ms(0);
    }
};

TEST_F(CityFeed, StaysUnboundWhileTheClientHasNoCity)
{
    station.client().change_city(0);
    after_ms(0);
    EXPECT_EQ(count_text(), ".");
    EXPECT_EQ(grid().model()->rowCount(), 1);
    EXPECT_EQ(ui_test::child<QLabel>(&frame, "Label1")->text(), "城市实时运单");
}

TEST_F(CityFeed, RebindsOnANewWaybillWithinHalfASecond)
{
    after_ms(0);
    EXPECT_EQ(count_text(), "共0条");

    station.arrive({waybill(101), waybill(102), waybill(103)}, 0);
    after_ms(400);
    EXPECT_EQ(grid().model()->rowCount(), 1) << "the 500 ms gate holds";
    after_ms(101);
    EXPECT_EQ(grid().model()->rowCount(), 3);
    EXPECT_EQ(top_id(), "103");
    EXPECT_EQ(count_text(), "共3条");

    station.arrive({waybill(104)}, 3);
    after_ms(501);
    EXPECT_EQ(grid().model()->rowCount(), 4);
    EXPECT_EQ(top_id(), "104");
    EXPECT_EQ(count_text(), "共4条");
}

TEST_F(CityFeed, CountyModeCountsTheCountyList)
{
    protocol::TClientMsg in_county = waybill(201);
    in_county.set_address_id_send(310115);
    station.client().change_city_xian(lists_test::shanghai, 310115);
    station.arrive({in_county, waybill(202)}, 0);
    after_ms(0);
    EXPECT_EQ(grid().model()->rowCount(), 1);
    EXPECT_EQ(top_id(), "201");
    EXPECT_EQ(count_text(), "最近1条");
}

// A rebind costs nothing per waybill: the grid borrows the client's own list.
TEST_F(CityFeed, ShowsTheClientsOwnWaybillObjects)
{
    station.arrive({waybill(301)}, 0);
    after_ms(0);
    EXPECT_EQ(frame.get_msg_by_row(0), station.client().client_msg_city().back().get());
}

// New waybills are rows inserted on top: the grid is not reset, and the selection stays on its
// waybill.
TEST_F(CityFeed, NewWaybillsKeepTheSelectionOnItsWaybill)
{
    show_three();
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, at_row(1));
    ASSERT_EQ(id_at(grid().currentIndex().row()), 102);
    QSignalSpy resets(grid().model(), &QAbstractItemModel::modelReset);

    station.arrive({waybill(104), waybill(105)}, 3);
    after_ms(501);
    EXPECT_EQ(grid().model()->rowCount(), 5);
    EXPECT_EQ(top_id(), "105");
    EXPECT_EQ(id_at(grid().currentIndex().row()), 102);
    EXPECT_EQ(resets.count(), 0);
}

// The rows stay where they are between the two presses of a double-click, so that the second
// press lands on the waybill of the first; the new rows come once the double-click is over.
TEST_F(CityFeed, ADoubleClickInProgressOpensThePressedWaybillWhileNewOnesArrive)
{
    show_three();
    std::vector<std::int64_t> opened;
    QObject::connect(&grid(), &QTableView::doubleClicked,
                     [&](const QModelIndex& index) { opened.push_back(id_at(index.row())); });
    after_ms(400);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, at_row(1));
    station.arrive({waybill(104)}, 3);
    after_ms(101);
    EXPECT_EQ(grid().model()->rowCount(), 3) << "no row moves while the press may go on";
    // The view that the double-click opens finds no server; the clock moves on during its wait.
    ui::ScriptedMessageBoxes boxes;
    QTimer::singleShot(0, [&] { clock.set(clock.now() + 1); });
    ui_test::finish_double_click(*grid().viewport(), at_row(1));
    EXPECT_EQ(opened, std::vector<std::int64_t>{102});
    EXPECT_EQ(boxes.texts(), QStringList{"读取运单失败（网络连接中断，未能发送）"});

    after_ms(500);
    EXPECT_EQ(grid().model()->rowCount(), 4);
    EXPECT_EQ(id_at(grid().currentIndex().row()), 102);
}

// A busy feed under a reader: at the top the newest waybills show first; scrolled down, the
// waybill under the still pointer stays there while waybills come, or leave, above it.
TEST_F(CityFeed, AReaderScrolledDownKeepsTheRowsInViewWhileWaybillsArriveAbove)
{
    frame.resize(1000, 300);
    frame.show();
    std::vector<protocol::TClientMsg> msgs;
    for (std::int64_t id = 101; id <= 160; ++id)
        msgs.push_back(waybill(id));
    station.arrive(msgs, 0);
    after_ms(0);
    const QPoint pointer(50, 100);
    auto under_pointer = [&] { return id_at(grid().indexAt(pointer).row()); };
    std::int32_t next_flow_no = 60;
    auto arrive = [&](int n) {
        std::vector<protocol::TClientMsg> more;
        for (int i = 0; i < n; ++i, ++next_flow_no)
            more.push_back(waybill(101 + next_flow_no));
        station.arrive(more, next_flow_no - n);
        after_ms(501);
    };

    arrive(5);
    EXPECT_EQ(top_id(), "165");
    EXPECT_EQ(id_at(grid().rowAt(0)), 165) << "at the top the newest show";

    grid().doItemsLayout();
    grid().scrollTo(grid().model()->index(15, 0), QAbstractItemView::PositionAtTop);
    const std::int64_t top = id_at(grid().rowAt(0));
    const std::int64_t aimed = under_pointer();
    ASSERT_EQ(top, 150);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        arrive(5);
        EXPECT_EQ(id_at(grid().rowAt(0)), top);
        EXPECT_EQ(under_pointer(), aimed);
    }
    station.client().change_msg_deal(170, true, 7);
    after_ms(501);
    EXPECT_EQ(grid().model()->rowCount(), 79);
    EXPECT_EQ(id_at(grid().rowAt(0)), top) << "a waybill that left above moves nothing either";
    EXPECT_EQ(under_pointer(), aimed);
}

} // namespace
