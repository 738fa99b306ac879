#include "clocks.h"
#include "lists_fixtures.h"
#include "ui/waybills/frame_search_msg.h"
#include "widgets.h"

#include <QLabel>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using lists_test::waybill;

namespace {

// Searches against a client that never connects: each request times out at once on the
// stepped clock, so the frame shows the failed search and merges what the feed brings.
struct CitySearch : ::testing::Test {
    test_support::SteppedClock clock{1000};
    lists_test::OfflineStation station;
    ui::TFrame_search_msg frame;

    CitySearch() { frame.attach(*station.dm); }
    QString label(const char* name) { return ui_test::child<QLabel>(&frame, name)->text(); }
    QAbstractItemModel& rows() { return *ui_test::child<QTableView>(&frame, "StringGrid_msg_list")->model(); }
    QString id_at(int row) { return rows().index(row, 0).data().toString(); }
    // One polling pass, half a second after the last.
    void poll()
    {
        platform::process_messages();
        frame.do_on_timer();
    }
};

TEST_F(CitySearch, TitleFromTheCriteria)
{
    struct Case {
        ui::SearchParam param;
        QString title;
    };
    const Case cases[] = {
        {{}, "查询"},
        {{"", "江苏省", "南京市", "", "", ""}, "到达:江苏省南京市"},
        {{"", "", "", "", "", "钢材"}, "关键字:钢材"},
        {{"", "江苏省", "", "", "", "钢材 电子"}, "到达:江苏省 关键字:钢材 电子"},
        {{"", "上海市", "上海市", "", "", ""}, "到达:上海市"},
    };
    for (const auto& c : cases) {
        frame.search(c.param);
        EXPECT_EQ(label("Label1"), c.title);
    }
}

TEST_F(CitySearch, UnansweredSearchShowsNothingFound)
{
    frame.search({"", "", "", "", "", "钢材"});
    EXPECT_EQ(label("Label_count"), "耗时0.001秒， 共0条");
    EXPECT_EQ(rows().rowCount(), 1);
    EXPECT_EQ(frame.get_msg_by_row(0), nullptr);

    // The empty row is no waybill: nothing is current or highlighted, not even when clicked.
    auto* grid = ui_test::child<QTableView>(&frame, "StringGrid_msg_list");
    frame.show();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(rows().index(0, 1)).center());
    EXPECT_FALSE(grid->currentIndex().isValid());
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    ui_test::screenshot(frame, "search_result_empty");
}

TEST_F(CitySearch, NewCityWaybillsThatMatchAreMergedNewestFirst)
{
    poll();
    frame.search({"", "", "", "", "", "钢材  电子"});
    station.arrive({waybill(11, "钢材 20 件"), waybill(12, "水果"), waybill(13, "电子元件")}, 0);
    poll();
    ASSERT_EQ(frame.msg_list().size(), 2u);
    EXPECT_EQ(id_at(0), "13");
    EXPECT_EQ(id_at(1), "11");
    EXPECT_EQ(label("Label_count"), "耗时0.001秒， 共2条");
    EXPECT_NE(frame.get_msg_by_row(0), station.client().client_msg_city().back().get())
        << "merged waybills are the frame's own copies";

    station.arrive({waybill(14, "钢材")}, 3);
    poll();
    EXPECT_EQ(id_at(0), "14");
    EXPECT_EQ(rows().rowCount(), 3);
}

TEST_F(CitySearch, MergeKeepsToTheCriteriaAndTheCityOfTheSearch)
{
    poll();
    frame.search({"", "江苏省", "", "", "", ""});
    protocol::TClientMsg other_city = waybill(22);
    other_city.set_city_id(lists_test::nanjing);
    other_city.set_city_id_end(330100);
    other_city.path_city_id = {lists_test::nanjing, lists_test::shanghai, 330100};
    station.arrive({waybill(21, "x", lists_test::shanghai, "浙江省杭州市"), other_city, waybill(23)}, 0);
    poll();
    ASSERT_EQ(frame.msg_list().size(), 1u) << "place must match, and the city must be the search's";
    EXPECT_EQ(id_at(0), "23");

    frame.search({"25", "", "", "", "", ""});
    station.arrive({waybill(24), waybill(25)}, 3);
    poll();
    ASSERT_EQ(frame.msg_list().size(), 1u) << "a waybill number names one waybill";
    EXPECT_EQ(id_at(0), "25");
}

TEST_F(CitySearch, NothingIsMergedBeforeTheFirstSearch)
{
    station.arrive({waybill(31)}, 0);
    poll();
    EXPECT_TRUE(frame.msg_list().empty());
}

} // namespace
