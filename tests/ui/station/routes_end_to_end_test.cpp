/*
 * Runs the route list and the two route searches against the seeded server, logged in as sh01. The
 * own-route list adds a route through the edit dialog and its station picker, changes the route's
 * distance and deletes it after a confirmed prompt, checking the rows and the count label after
 * each step. One search finds routes by station names, the other by city codes.
 */
#include "route_test_support.h"

#include "ui/common/message_box.h"
#include "ui/station/frm_my_path.h"
#include "ui/station/frm_path_search.h"
#include "ui/station/frm_path_search_ex.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ui_test::child;

QTableWidget* grid(QWidget& w)
{
    return child<QTableWidget>(&w, "StringGrid1");
}

// The rows' texts of one column.
QStringList column(QWidget& w, int c)
{
    QStringList texts;
    for (int r = 0; r < grid(w)->rowCount(); ++r)
        texts << (grid(w)->item(r, c) ? grid(w)->item(r, c)->text() : QString());
    return texts;
}

void shoot(QWidget& w, const QString& name)
{
    w.show();
    // Events are processed so that the window is laid out and painted before the shot.
    QCoreApplication::processEvents();
    ui_test::screenshot(w, name);
}

struct RoutesEndToEnd : ::testing::Test {
    test_support::SeededServer server;
    ui_test::Station station{server.port()};

    void SetUp() override { station.login("sh01", "sh01pass"); }
};

// The seed station 上海浦东站 runs three routes; each change shows in the reloaded list.
TEST_F(RoutesEndToEnd, AStationAddsChangesAndDeletesARoute)
{
    ui::TFrm_my_path list(station.dm());
    // Column 1 shows each route's end as province and city, then station.
    EXPECT_EQ(column(list, 1),
              (QStringList{"江苏省南京市 南京鼓楼站", "浙江省杭州市 杭州西湖站", "北京市市辖区 北京朝阳站"}));
    EXPECT_EQ(child<QLabel>(&list, "Label_count")->text(), "共3条");

    ui_test::when_modal_shown([](QWidget* edit) {
        // The picker is modal too, so its handler must be registered before Button5 opens it. It
        // picks city 330100 and then the named station.
        ui_test::when_modal_shown([](QWidget* picker) { route_test::pick_station(picker, "330100", "杭州滨江站"); });
        child<QPushButton>(edit, "Button5")->click();
        child<QLineEdit>(edit, "Edit_m")->setText("200");
        child<QLineEdit>(edit, "Edit_time")->setText("10:00");
        ui_test::screenshot(*edit, "own_route_edit");
        child<QPushButton>(edit, "Button3")->click();
    });
    child<QPushButton>(&list, "Button1")->click();
    const int added = static_cast<int>(column(list, 1).indexOf("浙江省杭州市 杭州滨江站"));
    ASSERT_GE(added, 0);
    // The added route becomes the current row, and its start is the logged-in station.
    EXPECT_EQ(grid(list)->currentRow(), added);
    EXPECT_EQ(grid(list)->item(added, 0)->text(), "上海市市辖区 上海浦东站");
    EXPECT_EQ(grid(list)->item(added, 3)->text(), "10:00");
    EXPECT_EQ(child<QLabel>(&list, "Label_count")->text(), "共4条");
    shoot(list, "own_routes");

    ui_test::when_modal_shown([](QWidget* edit) {
        child<QLineEdit>(edit, "Edit_m")->setText("210");
        child<QPushButton>(edit, "Button3")->click();
    });
    // Button_edit acts on the current row, which is still the added route.
    child<QPushButton>(&list, "Button_edit")->click();
    EXPECT_EQ(column(list, 2).at(column(list, 1).indexOf("浙江省杭州市 杭州滨江站")), "210");
    EXPECT_EQ(grid(list)->rowCount(), 4);

    ui::ScriptedMessageBoxes boxes;
    // The delete asks first; the scripted answer is yes.
    boxes.answer(ui::button::yes);
    grid(list)->setCurrentCell(static_cast<int>(column(list, 1).indexOf("浙江省杭州市 杭州滨江站")), 0);
    child<QPushButton>(&list, "Button2")->click();
    EXPECT_FALSE(column(list, 1).contains("浙江省杭州市 杭州滨江站"));
    EXPECT_EQ(child<QLabel>(&list, "Label_count")->text(), "共3条");
}

TEST_F(RoutesEndToEnd, BothSearchesFindTheSeedRoutes)
{
    ui::TFrm_path_search by_stations(station.dm());
    // Partial names are typed in Edit1 and Edit2; only one seed route matches both.
    child<QLineEdit>(&by_stations, "Edit1")->setText("南京");
    child<QLineEdit>(&by_stations, "Edit2")->setText("北京");
    child<QPushButton>(&by_stations, "Button3")->click();
    EXPECT_EQ(column(by_stations, 0), QStringList{"江苏省南京市 南京鼓楼站"});
    EXPECT_EQ(column(by_stations, 1), QStringList{"北京市市辖区 北京朝阳站"});

    ui::TFrm_path_search_ex by_places(station.dm());
    // The start city code is set on the dialog directly; with no end city set, all five routes
    // from 310100 are found.
    by_places.city_id_begin = "310100";
    child<QPushButton>(&by_places, "Button3")->click();
    EXPECT_EQ(grid(by_places)->rowCount(), 5);
    EXPECT_EQ(child<QLabel>(&by_places, "Label_count")->text(), "共5条");
    child<QLineEdit>(&by_places, "Edit1")->setText("上海市市辖区");
    shoot(by_places, "route_search");
    // Adding the end city 320100 narrows the result to the two routes that end there.
    by_places.city_id_end = "320100";
    child<QPushButton>(&by_places, "Button3")->click();
    EXPECT_EQ(column(by_places, 1), (QStringList{"江苏省南京市 南京鼓楼站", "江苏省南京市 南京江宁站"}));
}

} // namespace
