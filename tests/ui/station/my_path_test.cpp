/*
 * Tests a station's own routes: the TFrm_my_path list, the TFrm_my_path_edit dialog and, for
 * unanswered reads, TFrm_path_search, against a RoutePeer. The list reads "get_station_path" and
 * writes "set_station_path" with "save" or "delete". The station name is always the first
 * parameter, and on writes a whole route line is the third. A route line holds TAB-separated start
 * city code, start station, end city code, end station, mileage and time, then further fields.
 * ScriptedMessageBoxes answers and records message boxes. when_modal_shown runs a callback on the
 * next modal dialog, so the edit and picker dialogs are driven from inside the click that opens
 * them.
 */
#include "route_test_support.h"

#include "clocks.h"

#include "ui/common/message_box.h"
#include "ui/station/frm_my_path.h"
#include "ui/station/frm_my_path_edit.h"
#include "ui/station/frm_path_search.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

namespace {

using route_test::click;
using route_test::row_texts;
using route_test::sample_route;
using ui_test::child;

QTableWidget* grid(QWidget& list)
{
    return child<QTableWidget>(&list, "StringGrid1");
}

using OwnRoutes = route_test::RoutePeer;

// Unscripted requests get no answer here, so every wait for one runs out.
struct OwnRoutesSilentPeer : route_test::RoutePeer {
    OwnRoutesSilentPeer()
        : RoutePeer(ui_test::DataActionPeer::Unscripted::silent)
    {
    }
};

// Deletes the only route of the list, confirming the question, and returns the texts the user
// was shown.
QStringList delete_only_route(ui_test::Station& station)
{
    ui::TFrm_my_path list(station.dm());
    grid(list)->setCurrentCell(0, 0);
    // The boxes are set up before the click, so the delete's question gets this yes.
    ui::ScriptedMessageBoxes boxes;
    boxes.answer(ui::button::yes);
    click(list, "Button2");
    return boxes.texts();
}

TEST_F(OwnRoutes, TheListShowsEachReplyLineAndKeepsItWhole)
{
    struct Case {
        const char* name;
        std::string reply;
        int rows;
        QStringList first_row;
        QString count;
    };
    // CRLF, LF and CR each end a line. An empty reply still leaves one row of empty cells, but the
    // count says 0. An end id that is no city gives " " for the end place. The hidden column 4
    // keeps each line as received.
    const Case cases[] = {
        {"one route",
         sample_route,
         1,
         {"北京市市辖区 甲站", "河北省石家庄市 乙站", "280", "08:00", QString::fromStdString(sample_route)},
         "共1条"},
        {"three routes, each line end",
         sample_route + "\r\n" + sample_route + "\n" + sample_route + "\r",
         3,
         {"北京市市辖区 甲站", "河北省石家庄市 乙站", "280", "08:00", QString::fromStdString(sample_route)},
         "共3条"},
        {"no route", "", 1, {"", "", "", "", ""}, "共0条"},
        {"short line, an end id that is no city",
         "110100\t甲站\t99\n",
         1,
         {"北京市市辖区 甲站", " ", "", "", "110100\t甲站\t99"},
         "共1条"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.reply("get_station_path", c.reply);
        ui::TFrm_my_path list(station.dm());
        ASSERT_EQ(grid(list)->rowCount(), c.rows);
        EXPECT_EQ(row_texts(*grid(list), 0), c.first_row);
        EXPECT_TRUE(grid(list)->isColumnHidden(4));
        EXPECT_EQ(child<QLabel>(&list, "Label_count")->text(), c.count);
    }
    // Every list read sends the station's name 甲站 as the first parameter and nothing else.
    for (const auto& q : sent("get_station_path"))
        EXPECT_EQ(std::tie(q.p1, q.p2, q.p3), std::make_tuple("甲站", "", ""));
}

TEST_F(OwnRoutes, AddingSendsTheNewRouteAndSelectsItInTheReloadedList)
{
    peer.reply("get_station", "乙站\t130100\r\n");
    // The second reply is what the list reads again after the save.
    peer.reply("get_station_path", "110100\t甲站\t110100\t丙站\t5\t\t3\t\r\n" + sample_route + "\r\n");
    ui::TFrm_my_path list(station.dm());
    ui_test::when_modal_shown([](QWidget* edit) {
        // Registered before Button5 opens the station picker, so the picker is driven as soon as
        // it shows.
        ui_test::when_modal_shown([](QWidget* picker) { route_test::pick_station(picker, "130100", "乙站"); });
        click(*edit, "Button5");
        EXPECT_EQ(child<QLineEdit>(edit, "Edit_begin")->text(), "甲站");
        EXPECT_EQ(child<QLabel>(edit, "Label_address_begin")->text(), "(北京市 市辖区 )");
        EXPECT_EQ(child<QLabel>(edit, "Label_address_end")->text(), "(河北省 石家庄市 )");
        // The mileage is trimmed before sending, so " 280 " goes out as 280.
        child<QLineEdit>(edit, "Edit_m")->setText(" 280 ");
        child<QLineEdit>(edit, "Edit_time")->setText("08:00");
        click(*edit, "Button3");
    });
    click(list, "Button1");

    auto saves = sent("set_station_path");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(std::tie(saves[0].p1, saves[0].p2, saves[0].p3),
              std::make_tuple("甲站", "save", "110100\t甲站\t130100\t乙站\t280\t08:00\t\t"));
    EXPECT_EQ(sent("get_station_path").size(), 2u);
    EXPECT_EQ(grid(list)->currentRow(), 1);
}

TEST_F(OwnRoutes, ChangingKeepsKeyStartAndEndAndADoubleClickOpensIt)
{
    peer.reply("get_station_path", sample_route);
    ui::TFrm_my_path list(station.dm());
    grid(list)->setCurrentCell(0, 0);
    ui_test::when_modal_shown([](QWidget* edit) {
        // When a route is changed, its end station cannot be picked again.
        EXPECT_FALSE(child<QPushButton>(edit, "Button5")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(edit, "Edit_end")->text(), "乙站");
        child<QLineEdit>(edit, "Edit_m")->setText("");
        child<QLineEdit>(edit, "Edit_time")->setText("晚上 9 点");
        click(*edit, "Button3");
    });
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* viewport = grid(list)->viewport();
    const QPoint cell = grid(list)->visualItemRect(grid(list)->item(0, 1)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
    // The single click makes the row current, and the double click opens the edit dialog.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell);

    auto saves = sent("set_station_path");
    ASSERT_EQ(saves.size(), 1u);
    // An empty mileage is sent as 0. The time goes out as typed, and the 17 from the received line
    // is kept.
    EXPECT_EQ(saves[0].p3, "110100\t甲站\t130100\t乙站\t0\t晚上 9 点\t17\t");

    // Button4 closes the edit without saving, so the count of saves stays at one.
    ui_test::when_modal_shown([](QWidget* edit) { click(*edit, "Button4"); });
    click(list, "Button_edit");
    EXPECT_EQ(sent("set_station_path").size(), 1u);
}

TEST_F(OwnRoutes, DeletingAsksWithTheEndStationAndSendsTheLineAsReceived)
{
    peer.reply("get_station_path", sample_route);
    ui::TFrm_my_path list(station.dm());
    grid(list)->setCurrentCell(0, 0);
    ui::ScriptedMessageBoxes boxes;
    boxes.answer(ui::button::no);
    click(list, "Button2");
    EXPECT_TRUE(sent("set_station_path").empty());

    boxes.answer(ui::button::yes);
    click(list, "Button2");
    EXPECT_EQ(boxes.last_text(), "你是否确定删除“河北省石家庄市 乙站”");
    // The question uses the second button, No, as its default.
    EXPECT_EQ(boxes.shown().back().flags, ui::mb::yes_no | ui::mb::icon_question | ui::mb::default_button2);
    auto deletes = sent("set_station_path");
    ASSERT_EQ(deletes.size(), 1u);
    // The delete sends the route line exactly as it came from the server.
    EXPECT_EQ(std::tie(deletes[0].p1, deletes[0].p2, deletes[0].p3), std::make_tuple("甲站", "delete", sample_route));
    EXPECT_EQ(sent("get_station_path").size(), 2u);
}

// A change the server refused, or that got no answer, is said; a carried-out one is not.
TEST_F(OwnRoutes, ARefusedDeleteIsReported)
{
    struct Case {
        std::int32_t v;
        const char* server_says;
        const char* told;
    };
    // With v 1 nothing follows the question. With v 0 the server's text is shown, or "删除失败" when
    // the text is empty. Each shown list includes the question itself.
    for (const Case& c : {Case{1, "删除成功", nullptr}, Case{0, "删除失败：路线不存在", "删除失败：路线不存在"},
                          Case{0, "", "删除失败"}}) {
        SCOPED_TRACE(c.server_says);
        peer.reply("get_station_path", sample_route);
        peer.reply("set_station_path", c.server_says, c.v);
        const QStringList shown = delete_only_route(station);
        EXPECT_EQ(shown.size(), c.told ? 2 : 1);
        if (c.told) {
            EXPECT_EQ(shown.back(), c.told);
        }
    }
}

TEST_F(OwnRoutesSilentPeer, AnUnansweredDeleteIsReported)
{
    peer.reply("get_station_path", sample_route);
    const QStringList shown = delete_only_route(station);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.back(), "删除结果未知（服务器没有及时回答）");
    // The delete went out once; only its answer is missing.
    EXPECT_EQ(sent("set_station_path").size(), 1u);
}

// A change that never left changed nothing: it is told once, and the list is not read again,
// which on a line that is down would only bring a second failure.
TEST_F(OwnRoutes, AChangeThatNeverLeftIsToldOnceAndTheListIsNotReadAgain)
{
    peer.reply("get_station_path", sample_route);
    ui::TFrm_my_path list(station.dm());
    grid(list)->setCurrentCell(0, 0);
    // The test waits until the client has seen the disconnect, so both changes below find the line
    // down.
    peer.disconnect();
    ASSERT_TRUE(ui_test::wait_until([&] { return !station.dm().client().connected(); }));
    ui::ScriptedMessageBoxes boxes;
    boxes.answer(ui::button::yes);
    {
        test_support::SteppedClock clock(1000); // the waits run out at once
        click(list, "Button2");
        ui_test::when_modal_shown([](QWidget* edit) { click(*edit, "Button3"); });
        click(list, "Button_edit");
    }
    EXPECT_EQ(boxes.texts(), (QStringList{"你是否确定删除“河北省石家庄市 乙站”", "删除失败（网络连接中断，未能发送）",
                                          "保存失败（网络连接中断，未能发送）"}));
    // Neither failed change read the list again, so it still shows its one row.
    EXPECT_EQ(sent("get_station_path").size(), 1u);
    EXPECT_EQ(grid(list)->rowCount(), 1);
}

// A list or a search that brought no answer says so and shows nothing in its place: an empty
// grid would say that the station has no routes.
TEST_F(OwnRoutesSilentPeer, AnUnansweredListOrSearchIsReportedAndClaimsNoRoutes)
{
    const QString no_answer = QStringLiteral("失败（服务器没有及时回答）");
    // Each wait runs out on a stepped clock once its request is out, not after 5 s.
    std::size_t asked = 1;
    // The clock steps only once the request count reaches asked. Raising asked before the search
    // keeps the search's wait from running out before its request is sent.
    test_support::SteppedClock clock(1000, [&] { return peer.requests().size() >= asked; });
    ui::ScriptedMessageBoxes boxes;
    ui::TFrm_my_path list(station.dm());
    EXPECT_EQ(boxes.texts(), QStringList{"读取" + no_answer});
    // An empty count label, not "共0条", avoids claiming the station has no routes.
    EXPECT_TRUE(child<QLabel>(&list, "Label_count")->text().isEmpty());

    ui::TFrm_path_search search(station.dm());
    child<QLineEdit>(&search, "Edit1")->setText("甲站");
    ++asked;
    click(search, "Button3");
    EXPECT_EQ(boxes.texts().back(), "查询" + no_answer);
    EXPECT_TRUE(child<QLabel>(&search, "Label_count")->text().isEmpty());
}

TEST_F(OwnRoutes, AnEmptyListHasNothingToChangeOrDelete)
{
    ui::TFrm_my_path list(station.dm());
    // With no routes the grid still has its one empty row, and selecting it does not give the
    // buttons anything to act on.
    grid(list)->setCurrentCell(0, 0);
    ui::ScriptedMessageBoxes boxes;
    click(list, "Button2");
    click(list, "Button_edit");
    EXPECT_TRUE(boxes.shown().empty());
    // The only request is the list's own read.
    EXPECT_EQ(peer.requests().size(), 1u);
}

// What the edit dialog refuses keeps it open, with a message; the list then sends nothing.
TEST_F(OwnRoutes, TheEditRefusesWhatCouldNotBeSaved)
{
    struct Case {
        const char* name;
        std::string line;
        QString time;
        QString message;
        QString mileage = "280";
    };
    // Mileage defaults to 280 unless a case gives its own. The time may contain no TAB or line
    // break and no character outside GBK. The mileage must be a non-negative integer. A
    // 600-character time is too long for one request.
    const Case cases[] = {
        {"no end station", "", "08:00", "请选择终点站。"},
        {"a TAB in the time", sample_route, "08:00\t09:00", "发车时间不能包含制表符或换行！"},
        {"a line break in the time", sample_route, "08:00\n", "发车时间不能包含制表符或换行！"},
        {"a character outside GBK in the time", sample_route, "8点😀", "发车时间中有无法发送的字符“😀”，请删去后再试！"},
        {"a mileage that is no number", sample_route, "08:00", "里程请填写整数！", "abc"},
        {"a negative mileage", sample_route, "08:00", "里程请填写整数！", "-5"},
        {"too long for a request", sample_route, QString(600, QChar(u'时')), "输入的内容太长，请缩短后再保存！"},
    };
    ui::TFrm_my_path_edit edit(station.dm());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedMessageBoxes boxes;
        edit.set_data(QString::fromStdString(c.line));
        child<QLineEdit>(&edit, "Edit_time")->setText(c.time);
        child<QLineEdit>(&edit, "Edit_m")->setText(c.mileage);
        edit.open();
        click(edit, "Button3");
        EXPECT_TRUE(edit.isVisible());
        EXPECT_EQ(boxes.last_text(), c.message);
        // Rejecting closes the dialog, so the next case opens it fresh.
        edit.reject();
    }
    ui::ScriptedMessageBoxes boxes;
    edit.set_data(QString::fromStdString(sample_route));
    // A 300-character time is accepted, so the length limit falls between 300 and 600 characters.
    child<QLineEdit>(&edit, "Edit_time")->setText(QString(300, QChar(u'时')));
    edit.open();
    click(edit, "Button3");
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
