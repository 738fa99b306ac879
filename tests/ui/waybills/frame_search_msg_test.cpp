#include "clocks.h"
#include "fake_peer.h"
#include "lists_fixtures.h"
#include "search_peer.h"
#include "station.h"
#include "ui/common/message_box.h"
#include "ui/waybills/frame_search_msg.h"
#include "widgets.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using lists_test::waybill;

namespace {

// Searches answered at once by a server that finds nothing, on a clock that the test moves
// on, so that each polling pass merges what the feed brought since.
struct CitySearch : ::testing::Test {
    lists_test::SearchPeer server{1, 0};
    ui_test::Station station{server.port()};
    test_support::AdvancedClock clock;
    ui::TFrame_search_msg frame;

    CitySearch()
    {
        EXPECT_TRUE(station.dm().client().connect());
        station.dm().client().change_city(lists_test::shanghai);
        frame.attach(station.dm());
    }
    QString label(const char* name) { return ui_test::child<QLabel>(&frame, name)->text(); }
    QAbstractItemModel& rows() { return *ui_test::child<QTableView>(&frame, "StringGrid_msg_list")->model(); }
    QString id_at(int row) { return rows().index(row, 0).data().toString(); }
    // Waybills arriving in the feed with flow numbers from first_flow_no on.
    void arrive(std::vector<protocol::TClientMsg> msgs, std::int32_t first_flow_no)
    {
        station.dm().client().do_on_cmd(lists_test::city_load(std::move(msgs), first_flow_no));
    }
    // One polling pass, a second after the last.
    void poll()
    {
        clock.advance_s(1);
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

TEST(CitySearchFailure, AnUnansweredFirstSearchSaysSoAndShowsNothing)
{
    test_support::FakePeer silent;
    ui_test::Station station{silent.port()};
    ASSERT_TRUE(station.dm().client().connect());
    ui::TFrame_search_msg frame;
    frame.attach(station.dm());
    frame.resize(800, 300);
    {
        // The wait ends once its request is out, so it ends unanswered rather than unsent.
        test_support::SteppedClock clock(1000, [&] { return !silent.packets().empty(); });
        frame.search({"", "", "", "", "", "钢材"});
    }
    EXPECT_EQ(ui_test::child<QLabel>(&frame, "Label_count")->text(), "查询超时，请稍后再试");
    EXPECT_EQ(ui_test::child<QLabel>(&frame, "Label1")->text(), "关键字:钢材");
    EXPECT_EQ(ui_test::child<QTableView>(&frame, "StringGrid_msg_list")->model()->rowCount(), 1);
    EXPECT_EQ(frame.get_msg_by_row(0), nullptr);
    ui_test::screenshot(frame, "city_search_timed_out");

    // The empty row is no waybill: nothing is current or highlighted, not even when clicked.
    auto* grid = ui_test::child<QTableView>(&frame, "StringGrid_msg_list");
    frame.show();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_FALSE(grid->currentIndex().isValid());
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    ui_test::screenshot(frame, "search_result_empty");
}

// Rows that the feed brings after a search that failed with nothing to show are counted: the
// failure would say there is nothing while they show.
TEST(CitySearchFailure, RowsFromTheFeedAfterAFailedFirstSearchShowTheirCount)
{
    test_support::FakePeer silent;
    ui_test::Station station{silent.port()};
    ASSERT_TRUE(station.dm().client().connect());
    station.dm().client().change_city(lists_test::shanghai);
    ui::TFrame_search_msg frame;
    frame.attach(station.dm());
    {
        test_support::SteppedClock clock(1000, [&] { return !silent.packets().empty(); });
        frame.search({"", "", "", "", "", "钢材"});
    }
    ASSERT_EQ(ui_test::child<QLabel>(&frame, "Label_count")->text(), "查询超时，请稍后再试");

    station.dm().client().do_on_cmd(lists_test::city_load({waybill(11, "钢材 20 件"), waybill(12, "水果")}, 0));
    frame.do_on_timer();
    ASSERT_EQ(frame.msg_list().size(), 1u);
    EXPECT_EQ(ui_test::child<QLabel>(&frame, "Label_count")->text(), "耗时0.000秒， 共1条");
    EXPECT_EQ(ui_test::child<QLabel>(&frame, "Label_state")->text(), "");
}

TEST_F(CitySearch, NewCityWaybillsThatMatchAreMergedNewestFirst)
{
    poll();
    frame.search({"", "", "", "", "", "钢材  电子"});
    arrive({waybill(11, "钢材 20 件"), waybill(12, "水果"), waybill(13, "电子元件")}, 0);
    poll();
    ASSERT_EQ(frame.msg_list().size(), 2u);
    EXPECT_EQ(id_at(0), "13");
    EXPECT_EQ(id_at(1), "11");
    EXPECT_EQ(label("Label_count"), "耗时0.013秒， 共2条");
    EXPECT_NE(frame.get_msg_by_row(0), station.dm().client().client_msg_city().back().get())
        << "merged waybills are the frame's own copies";

    auto& grid = *ui_test::child<QTableView>(&frame, "StringGrid_msg_list");
    grid.setCurrentIndex(rows().index(1, 0));
    arrive({waybill(14, "钢材")}, 3);
    poll();
    EXPECT_EQ(id_at(0), "14");
    EXPECT_EQ(rows().rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2) << "the selected waybill stays selected";
}

TEST_F(CitySearch, MergeKeepsToTheCriteriaAndTheCityOfTheSearch)
{
    poll();
    frame.search({"", "江苏省", "", "", "", ""});
    protocol::TClientMsg other_city = waybill(22);
    other_city.set_city_id(lists_test::nanjing);
    other_city.set_city_id_end(330100);
    other_city.path_city_id = {lists_test::nanjing, lists_test::shanghai, 330100};
    arrive({waybill(21, "x", lists_test::shanghai, "浙江省杭州市"), other_city, waybill(23)}, 0);
    poll();
    ASSERT_EQ(frame.msg_list().size(), 1u) << "place must match, and the city must be the search's";
    EXPECT_EQ(id_at(0), "23");

    frame.search({"25", "", "", "", "", ""});
    arrive({waybill(24), waybill(25)}, 3);
    poll();
    ASSERT_EQ(frame.msg_list().size(), 1u) << "a waybill number names one waybill";
    EXPECT_EQ(id_at(0), "25");
}

// Criteria reach the frame without the bar's 查询 too (a page switched to): text that GBK cannot
// hold would go out as "?".
TEST_F(CitySearch, CriteriaThatCannotBeSentAsTypedAreNeverAsked)
{
    ui::ScriptedMessageBoxes boxes;
    frame.search({"", "", "", "", "", "钢한"});
    EXPECT_EQ(server.searches(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{"关键字中有无法发送的字符“한”，请删去后再试！"});
    frame.search({"", "", "", "", "", "钢材"});
    EXPECT_EQ(server.searches(), 1);
}

TEST_F(CitySearch, NothingIsMergedBeforeTheFirstSearch)
{
    arrive({waybill(31)}, 0);
    poll();
    EXPECT_TRUE(frame.msg_list().empty());
}

} // namespace
