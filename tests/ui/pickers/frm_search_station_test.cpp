/*
 * Tests the station picker, which adds a fourth level of stations below the counties. The stations
 * come from the server's "get_station" action. A DataActionPeer gives scripted replies: lines of
 * name, TAB and id. A city click sends the city code with an empty county, a county click sends
 * its name, and "全部" sends the empty county again. station_queries checks each request the peer
 * saw and collects those two parameters. A station click accepts the dialog and sets address_3 and
 * address_id from the picked line.
 */
#include "ui/pickers/frm_search_station.h"

#include "data_action_peer.h"
#include "shown_buttons.h"
#include "station.h"
#include "ui/pickers/speed_button.h"
#include "widgets.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using picker_test::button;
using picker_test::captions;
using picker_test::shown_buttons;
using ui::TSpeedButton;

// The picker of a station whose client is not yet connected, against a peer that answers
// "get_station" with `stations`.
struct StationPicker : ::testing::Test {
    // The peer is declared before the station, so it already has a port when the station is built.
    ui_test::DataActionPeer peer;
    ui_test::Station station{peer.port()};
    ui::TFrm_search_station picker{station.dm()};
    QGroupBox* provinces = ui_test::child<QGroupBox>(&picker, "GroupBox1");
    QGroupBox* cities = ui_test::child<QGroupBox>(&picker, "GroupBox2");
    QGroupBox* counties = ui_test::child<QGroupBox>(&picker, "GroupBox3");
    QGroupBox* stations = ui_test::child<QGroupBox>(&picker, "GroupBox4");

    void click(QGroupBox* box, const QString& caption) { QTest::mouseClick(button(*box, caption), Qt::LeftButton); }

    // Fails the test at the call if any request is not "get_station" or has a non-empty third
    // parameter.
    std::vector<std::pair<std::string, std::string>> station_queries() const
    {
        std::vector<std::pair<std::string, std::string>> sent;
        for (const auto& q : peer.requests()) {
            EXPECT_EQ(q.action, "get_station");
            EXPECT_EQ(q.p3, "");
            sent.emplace_back(q.p1, q.p2);
        }
        return sent;
    }
};

TEST_F(StationPicker, ACityLoadsItsStationsAndACountyNarrowsThem)
{
    peer.reply("get_station", "上海浦东站\t310115\r\n上海徐汇站\t310104\r\n");
    click(provinces, "上海市");
    click(cities, "市辖区");
    // The client starts unconnected, and loading the city's stations connects it.
    EXPECT_TRUE(station.dm().client().connected());
    EXPECT_EQ(captions(*counties).front(), "全部");
    EXPECT_TRUE(captions(*counties).contains("浦东新区"));
    // After a city click "全部" comes first but is not pressed; goto_city, tested below, does press
    // it.
    EXPECT_FALSE(button(*counties, "全部")->down());
    EXPECT_EQ(captions(*stations), QStringList({"上海浦东站", "上海徐汇站"}));
    EXPECT_EQ(stations->y(), counties->y() + counties->height() + 10);

    click(counties, "浦东新区");
    click(counties, "全部");
    using Sent = std::vector<std::pair<std::string, std::string>>;
    // The city code stays 310100 throughout. The county is empty for the whole city, then "浦东新区",
    // then empty again for "全部".
    EXPECT_EQ(station_queries(), (Sent{{"310100", ""}, {"310100", "浦东新区"}, {"310100", ""}}));

    picker.show();
    click(stations, "上海徐汇站");
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.city_id, 310100);
    EXPECT_EQ(picker.address_3, "上海徐汇站");
    // address_id is the station's own id from its reply line, not the county's code.
    EXPECT_EQ(picker.address_id, 310104);
    EXPECT_EQ(picker.get_address(), "上海市市辖区上海徐汇站");
    // get_address_city stops at the city, while get_address appends the station name.
    EXPECT_EQ(picker.get_address_city(), "上海市市辖区");
}

// A station pressed while a county's stations load picks nothing: the press would otherwise
// land on whichever station the load puts in its place.
TEST_F(StationPicker, AStationPressedWhileACountyLoadsPicksNothing)
{
    peer.reply("get_station", "上海浦东站\t310115\r\n上海徐汇站\t310104\r\n");
    picker.show();
    click(provinces, "上海市");
    click(cities, "市辖区");
    // This reply answers the county load below, which leaves only 上海徐汇站.
    peer.reply("get_station", "上海徐汇站\t310104\r\n");
    auto* pudong = button(*stations, "上海浦东站");
    // The press and release are posted, not delivered at once, so they arrive only when events are
    // next processed, after the county click has begun its load.
    ui_test::post_click(*pudong, pudong->rect().center());
    button(*counties, "徐汇区")->click();
    QCoreApplication::processEvents();

    ASSERT_EQ(captions(*stations), QStringList{"上海徐汇站"});
    EXPECT_TRUE(picker.isVisible());
    // address_3 and address_id stay at their initial empty and zero values: nothing was picked.
    EXPECT_EQ(picker.address_3, "");
    EXPECT_EQ(picker.address_id, 0);
}

TEST_F(StationPicker, ShortOrOddStationLinesGiveButtonsWithoutAnId)
{
    struct Case {
        const char* reply;
        QString caption;
        std::int32_t id;
    };
    // The replies end in CRLF, LF, TAB or CR. No TAB, an empty id, or a non-numeric id like "12x"
    // gives id 0. Fields after the id are ignored, so 42 stays. An empty name still gives a
    // button, with an empty caption and id 7.
    const Case cases[] = {
        {"甲站\r\n", "甲站", 0},          {"乙站\t\n", "乙站", 0}, {"丙站\t12x\n", "丙站", 0},
        {"丁站\t42\t附加\t", "丁站", 42}, {"\t7\r", "", 7},
    };
    click(provinces, "江苏省");
    for (const auto& c : cases) {
        peer.reply("get_station", c.reply);
        // Each city click reloads the whole city with the reply just scripted.
        click(cities, "南京市");
        ASSERT_EQ(captions(*stations), QStringList{c.caption}) << c.reply;
        // -1 is set so that a click that leaves address_id unchanged cannot pass for an id of 0.
        picker.address_id = -1;
        QTest::mouseClick(shown_buttons(*stations).front(), Qt::LeftButton);
        EXPECT_EQ(picker.address_3, c.caption);
        EXPECT_EQ(picker.address_id, c.id) << c.reply;
    }
}

TEST_F(StationPicker, NoStationsShowAnEmptyStationGroup)
{
    peer.reply("get_station", "上海浦东站\t310115\r\n");
    click(provinces, "上海市");
    click(cities, "市辖区");
    peer.reply("get_station", "");
    click(counties, "黄浦区");
    EXPECT_FALSE(stations->isHidden());
    EXPECT_TRUE(shown_buttons(*stations).empty());
    // An empty station level stays shown, 48 pixels high, so the user sees the county has no
    // stations.
    EXPECT_EQ(stations->height(), 48);

    // A new province hides the county and station levels again.
    click(provinces, "浙江省");
    EXPECT_TRUE(counties->isHidden());
    EXPECT_TRUE(stations->isHidden());
}

TEST_F(StationPicker, GotoCityLoadsTheWholeCityOnceAndShowsAllPressed)
{
    peer.reply("get_station", "杭州西湖站\t330106\r\n");
    picker.goto_city("330100");
    EXPECT_TRUE(button(*provinces, "浙江省")->down());
    EXPECT_TRUE(button(*cities, "杭州市")->down());
    EXPECT_TRUE(button(*counties, "全部")->down());
    EXPECT_EQ(captions(*stations), QStringList{"杭州西湖站"});
    // goto_city loads the city once, with "全部" pressed, instead of also querying per county.
    EXPECT_EQ(station_queries().size(), 1u);

    ui::TFrm_search_station fresh(station.dm());
    // A province-level code shows no cities and sends no query, so the count stays at one.
    fresh.goto_city("330000");
    EXPECT_TRUE(ui_test::child<QGroupBox>(&fresh, "GroupBox2")->isHidden());
    EXPECT_EQ(station_queries().size(), 1u);
}

TEST(StationPickerOffline, WithoutAServerTheStationGroupStaysEmpty)
{
    ui_test::Station station{1};
    ui::TFrm_search_station picker(station.dm());
    // With nothing answering on port 1, goto_city still shows the station level, but with no
    // buttons.
    picker.goto_city("320100");
    auto* stations = ui_test::child<QGroupBox>(&picker, "GroupBox4");
    EXPECT_FALSE(stations->isHidden());
    EXPECT_TRUE(shown_buttons(*stations).empty());
}

TEST_F(StationPicker, Screenshot)
{
    // Three stations give the screenshot a full station row.
    peer.reply("get_station", "上海浦东站\t310115\r\n上海徐汇站\t310104\r\n上海虹桥站\t310112\r\n");
    picker.goto_city("310100");
    picker.show();
    QCoreApplication::processEvents();
    ui_test::screenshot(picker, "station_picker");
}

} // namespace
