#include "clocks.h"
#include "lists_fixtures.h"
#include "ui/waybills/frame_city_msg.h"
#include "ui/waybills/frame_msg_list.h"
#include "widgets.h"

#include <QLabel>
#include <QTableView>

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

} // namespace
