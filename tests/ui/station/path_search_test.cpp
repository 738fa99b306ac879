/*
 * Tests two route searches against a RoutePeer. TFrm_path_search sends "search_path" with the
 * trimmed start and end station names. TFrm_path_search_ex sends "search_path_ex" with each end as
 * a city code, TAB and station name, the codes taken from city_id_begin and city_id_end. Both fill
 * StringGrid1 and a count label from the reply lines. Both refuse text that cannot be sent and
 * show a message instead of sending anything.
 */
#include "route_test_support.h"

#include "ui/common/message_box.h"
#include "ui/pickers/frm_search_address.h"
#include "ui/station/frm_path_search.h"
#include "ui/station/frm_path_search_ex.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

namespace {

using route_test::click;
using route_test::row_texts;
using route_test::sample_route;
using ui_test::child;

// Builds n copies of sample_route, each ended by CRLF.
std::string lines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += sample_route + "\r\n";
    return text;
}

using RouteSearches = route_test::RoutePeer;

TEST_F(RouteSearches, ByStationsSendsTheTrimmedNamesAndCountsTheResults)
{
    struct Case {
        int lines;
        int rows;
        QString count;
    };
    // A full 100 lines reads as capped, "前100条". 99 reads as a total, "共99条". No lines still leave
    // one empty row.
    const Case cases[] = {{100, 100, "前100条"}, {99, 99, "共99条"}, {0, 1, "共0条"}};
    ui::TFrm_path_search search(station.dm());
    child<QLineEdit>(&search, "Edit1")->setText(" 甲站 ");
    // Trimming removes the TAB as well as spaces, so 乙站 goes out bare.
    child<QLineEdit>(&search, "Edit2")->setText("乙站\t ");
    for (const auto& c : cases) {
        peer.reply("search_path", lines(c.lines));
        click(search, "Button3");
        auto* grid = child<QTableWidget>(&search, "StringGrid1");
        EXPECT_EQ(grid->rowCount(), c.rows);
        EXPECT_EQ(child<QLabel>(&search, "Label_count")->text(), c.count);
    }
    auto* grid = child<QTableWidget>(&search, "StringGrid1");
    peer.reply("search_path", sample_route);
    click(search, "Button3");
    EXPECT_EQ(row_texts(*grid, 0), (QStringList{"北京市市辖区 甲站", "河北省石家庄市 乙站", "280", "08:00",
                                                QString::fromStdString(sample_route)}));
    for (const auto& q : sent("search_path"))
        EXPECT_EQ(std::tie(q.p1, q.p2, q.p3), std::make_tuple("甲站", "乙站", ""));
}

TEST_F(RouteSearches, ByStationsTakesTheNamesFromTheStationPicker)
{
    peer.reply("get_station", "乙站\t130100\r\n");
    ui::TFrm_path_search search(station.dm());
    ui_test::when_modal_shown([](QWidget* picker) { route_test::pick_station(picker, "130100", "乙站"); });
    // Button2 picks the end station; the start field is left alone.
    click(search, "Button2");
    EXPECT_EQ(child<QLineEdit>(&search, "Edit2")->text(), "乙站");
    EXPECT_TRUE(child<QLineEdit>(&search, "Edit1")->text().isEmpty());
}

TEST_F(RouteSearches, ByPlacesSendsTheCityCodeATabAndTheStation)
{
    ui::TFrm_path_search_ex search(station.dm());
    child<QLineEdit>(&search, "Edit1")->setText("typed, never sent");
    child<QLineEdit>(&search, "Edit3")->setText("甲站 ");
    // With no cities picked, each end is an empty code and a TAB. Edit1 shows the picked city's
    // name and is never sent, and the station is trimmed.
    click(search, "Button3");
    search.city_id_begin = "130100";
    search.city_id_end = "310100";
    child<QLineEdit>(&search, "Edit4")->setText(" 乙");
    click(search, "Button3");

    auto q = sent("search_path_ex");
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(std::tie(q[0].p1, q[0].p2, q[0].p3), std::make_tuple("\t甲站", "\t", ""));
    // The second search has both codes set and sends " 乙" trimmed to 乙.
    EXPECT_EQ(std::tie(q[1].p1, q[1].p2), std::make_tuple("130100\t甲站", "310100\t乙"));
}

TEST_F(RouteSearches, APickedCityEmptiesTheStationAndAPickedStationSetsItsCity)
{
    peer.reply("get_station", "乙站\t130100\r\n");
    ui::TFrm_path_search_ex search(station.dm());
    child<QLineEdit>(&search, "Edit3")->setText("甲站");
    ui_test::when_modal_shown([](QWidget* modal) {
        auto* picker = qobject_cast<ui::TFrm_search_address*>(modal);
        ASSERT_TRUE(picker);
        picker->goto_city("320100"); // with only_select_city the city's click ends the picker
    });
    click(search, "Button1");
    EXPECT_EQ(search.city_id_begin, "320100");
    EXPECT_EQ(child<QLineEdit>(&search, "Edit1")->text(), "江苏省南京市");
    // A picked city clears the start station, which might not belong to it.
    EXPECT_TRUE(child<QLineEdit>(&search, "Edit3")->text().isEmpty());

    ui_test::when_modal_shown([](QWidget* picker) { route_test::pick_station(picker, "130100", "乙站"); });
    click(search, "Button_end_s");
    EXPECT_EQ(search.city_id_end, "130100");
    // A picked station sets its end's city code and the city name from the station picker.
    EXPECT_EQ(child<QLineEdit>(&search, "Edit2")->text(), "河北省石家庄市");
    EXPECT_EQ(child<QLineEdit>(&search, "Edit4")->text(), "乙站");
}

TEST_F(RouteSearches, TypedTextThatCannotBeSentAsTypedIsRefusedAndNothingSent)
{
    struct Case {
        QString station;
        QString by_places;
        QString by_stations;
    };
    // Each text is refused by both dialogs, which word the start field differently: 始发车站 and 始发站.
    // The 600-character name is too long for either query.
    const Case cases[] = {
        {"甲\t站", "始发车站不能包含制表符或换行！", "始发站不能包含制表符或换行！"},
        {"甲\r\n站", "始发车站不能包含制表符或换行！", "始发站不能包含制表符或换行！"},
        {"甲😀站", "始发车站中有无法发送的字符“😀”，请删去后再试！", "始发站中有无法发送的字符“😀”，请删去后再试！"},
        {QString(600, QChar(u'站')), "查询内容太长，请缩短后再查询！", "查询内容太长，请缩短后再查询！"},
    };
    ui::TFrm_path_search_ex by_places(station.dm());
    ui::TFrm_path_search by_stations(station.dm());
    for (const auto& c : cases) {
        ui::ScriptedMessageBoxes boxes;
        child<QLineEdit>(&by_places, "Edit3")->setText(c.station);
        click(by_places, "Button3");
        child<QLineEdit>(&by_stations, "Edit1")->setText(c.station);
        click(by_stations, "Button3");
        EXPECT_EQ(boxes.texts(), (QStringList{c.by_places, c.by_stations}));
    }
    // No case reached the server.
    EXPECT_TRUE(peer.requests().empty());
}

} // namespace
