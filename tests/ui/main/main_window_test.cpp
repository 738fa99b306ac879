// The main window on its own: the first tick's login, ticks that come while it runs, the
// jump to the own waybills, and the commands' captions and visibility.
#include "clocks.h"
#include "login_dialog.h"
#include "peer_packets.h"
#include "protocol/commands.h"
#include "protocol/requests.h"
#include "station.h"
#include "ui/common/message_box.h"
#include "ui/main/frm_login.h"
#include "ui/main/frm_main.h"
#include "ui/station/frm_my_path.h"
#include "ui/waybills/frame_search_msg.h"
#include "ui/waybills/frame_search_param.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

using test_support::Bytes;
using test_support::cmd_of;
using test_support::count_of;
using test_support::result_for;
using ui_test::child;

// Counts the login dialogs open at this moment: each top-level widget adds 1 only when it is a
// TFrm_login and visible, since the bool of the && converts to 0 or 1.
int open_login_dialogs()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<ui::TFrm_login*>(w) && w->isVisible();
    return n;
}

// Shows the window and logs in as sh01 through the dialog it opens; whether the window then
// names the peer's station 上海浦东站.
bool show_logged_in(ui::TFrm_main& window)
{
    // Armed before show(), because showing the window is what brings up the login dialog that this
    // answers.
    ui_test::log_in_when_asked("sh01", "");
    window.show();
    // The station name in the title comes from User_realname in the peer's login answer, which
    // every caller scripts as 上海浦东站.
    return ui_test::wait_until([&] { return window.windowTitle().contains("上海浦东站"); });
}

// The hand-made ticks run inside the login dialog's modal loop, and pressing Button2 there must
// end the application's event loop with the program's own exit code.
TEST(MainWindowTest, TicksDuringTheLoginDoNothingAndCancellingEndsTheProgram)
{
    ui_test::Station station(1);
    ui::TFrm_main window(station.dm());
    window.show();
    int dialogs_seen = 0;
    ui_test::when_modal_shown([&](QWidget* login) {
        // Two ticks while the login is still open; if either started another login,
        // open_login_dialogs below would count 2.
        window.Timer1Timer();
        window.Timer1Timer();
        // Counted before the click, because the click closes this dialog.
        dialogs_seen = open_login_dialogs();
        QTest::mouseClick(child<QPushButton>(login, "Button2"), Qt::LeftButton);
    });
    // The program's own event loop, which only ending the program leaves.
    QTimer too_long;
    // A guard for a cancel that never ends the program: after 10 s it exits with 1, so a hang
    // fails the test instead of blocking it.
    too_long.setSingleShot(true);
    QObject::connect(&too_long, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    too_long.start(10000);
    // exec() returns the code given to exit; 0 means the program ended itself, while 1 means the
    // guard fired.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dialogs_seen, 1);
    // Cancelling also stops the tick and leaves the client unconnected, so nothing runs on after
    // the window is gone.
    EXPECT_FALSE(child<QTimer>(&window, "Timer1")->isActive());
    EXPECT_FALSE(station.dm().client().connected());
}

// go_to_my_msg switches PageControl3 to page 1 with PageControl2 on page 0 and sends exactly one
// search.
TEST(MainWindowTest, GoingToTheOwnWaybillsSearchesTheSentOnesOnce)
{
    test_support::FakePeer peer;
    test_support::answer(peer, protocol::cmd_search_msg, 1, "");
    ui_test::Station station(peer.port());
    // Connected by hand rather than through the login, so the only traffic is what go_to_my_msg
    // sends.
    ASSERT_TRUE(station.dm().client().connect());
    ui::TFrm_main window(station.dm());

    window.go_to_my_msg();

    EXPECT_EQ(count_of(peer, protocol::cmd_search_msg), 1);
    EXPECT_EQ(child<QTabWidget>(&window, "PageControl3")->currentIndex(), 1);
    EXPECT_EQ(child<QTabWidget>(&window, "PageControl2")->currentIndex(), 0);

    // A number searched for before would hide the waybill just taken.
    auto* number = child<QLineEdit>(child<QWidget>(&window, "Frame_search_param_my_send"), "Edit2");
    // A number left in the own-waybills search bar; the second jump must clear it both in the edit
    // and in the request it sends.
    number->setText("100001");
    window.go_to_my_msg();
    EXPECT_EQ(number->text(), "");
    // The last packet the peer received is the second jump's search; read_request_search_msg
    // yields nothing for any other packet, hence the ASSERT.
    auto last = protocol::read_request_search_msg(peer.packets().back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id_str, "");
}

// Button1 of the city search bar sends one search and shows the result frame over half of
// TabSheet4; Button2 hides it again.
TEST(MainWindowTest, CitySearchShowsItsResultsOnHalfThePageAndHidesThemAgain)
{
    test_support::FakePeer peer;
    test_support::answer(peer,
                         {{protocol::cmd_login, {1, "User_realname=上海浦东站"}}, {protocol::cmd_search_msg, {}}});
    ui_test::Station station(peer.port());
    ui::TFrm_main window(station.dm());
    // A fixed size, so the heights compared below come from a known layout.
    window.resize(1280, 800);
    ASSERT_TRUE(show_logged_in(window));
    auto* bar = child<ui::TFrame_search_param>(&window, "Frame_search_param1");

    QTest::mouseClick(child<QPushButton>(bar, "Button1"), Qt::LeftButton);

    EXPECT_EQ(count_of(peer, protocol::cmd_search_msg), 1);
    auto* results = child<ui::TFrame_search_msg>(&window, "Frame_search_msg1");
    EXPECT_TRUE(results->isVisible());
    // Integer half of the page, so an odd height rounds down: a 601 px TabSheet4 gives a 300 px
    // result frame.
    EXPECT_EQ(results->height(), child<QWidget>(&window, "TabSheet4")->height() / 2);
    ui_test::screenshot(window, "main_city_search");
    QTest::mouseClick(child<QPushButton>(bar, "Button2"), Qt::LeftButton);
    EXPECT_FALSE(results->isVisible());
}

// The own-waybills page searches once when it is shown or its inner tab changes, then again every
// 6 s of the advanced clock, and stops once the page is left.
TEST(MainWindowTest, OwnWaybillsShownAreSearchedAgainEverySixSeconds)
{
    test_support::FakePeer peer;
    test_support::answer(peer, {{protocol::cmd_login, {1, "User_realname=上海浦东站\r\nUser_cityid=310100"}},
                                {protocol::cmd_search_msg, {}}});
    ui_test::Station station(peer.port());
    test_support::AdvancedClock clock;
    ui::TFrm_main window(station.dm());
    ASSERT_TRUE(show_logged_in(window));
    auto searches = [&] { return count_of(peer, protocol::cmd_search_msg); };
    auto* pages = child<QTabWidget>(&window, "PageControl3");
    auto* mine = child<QTabWidget>(&window, "PageControl2");

    // Sequence of counts: page shown gives 1, 6 s later 2, inner tab switched gives 3, 6 s later
    // 4, page left and 6 s later still 4.
    pages->setCurrentIndex(1);
    EXPECT_EQ(searches(), 1);
    clock.advance_s(6);
    EXPECT_TRUE(ui_test::wait_until([&] { return searches() == 2; }));
    mine->setCurrentIndex(1);
    EXPECT_EQ(searches(), 3);
    ui_test::screenshot(window, "main_own_waybills");
    clock.advance_s(6);
    EXPECT_TRUE(ui_test::wait_until([&] { return searches() == 4; }));

    pages->setCurrentIndex(0);
    clock.advance_s(6);
    // A predicate that never holds just keeps the event loop running for 300 ms, long enough for a
    // search that should not happen to reach the peer.
    ui_test::wait_until([] { return false; }, 300);
    EXPECT_EQ(searches(), 4);
}

// With a slow server the 6 s refresh of the own waybills is not sent again while the last one
// waits; once its answer is in, the next one goes out.
TEST(MainWindowTest, AnOwnListRefreshIsNotSentAgainWhileItWaits)
{
    // The first own-list search is answered at once and the next one is held back, to play a
    // server that is slow to reply.
    test_support::FakePeer peer;
    std::mutex mutex;
    std::vector<Bytes> held;
    // The responder shares held with the test body, which reads it below; both take the mutex
    // around it.
    peer.set_responder([&](test_support::FakePeer& p, const Bytes& request) {
        if (cmd_of(request) == protocol::cmd_login)
            p.send(result_for(request, 1, "User_realname=上海浦东站\r\nUser_cityid=310100"));
        if (cmd_of(request) == protocol::cmd_echo) // the line stays up while the answer is slow
            p.send(result_for(request, 1, ""));
        if (cmd_of(request) != protocol::cmd_search_msg)
            return;
        std::lock_guard lock(mutex);
        // The count includes the request being handled, so only the first search is answered and
        // the second lands in held.
        if (count_of(p, protocol::cmd_search_msg) == 1)
            p.send(result_for(request, 1, ""));
        else
            held.push_back(request);
    });
    ui_test::Station station(peer.port());
    test_support::AdvancedClock clock;
    ui::TFrm_main window(station.dm());
    ASSERT_TRUE(show_logged_in(window));
    auto searches = [&] { return count_of(peer, protocol::cmd_search_msg); };
    child<QTabWidget>(&window, "PageControl3")->setCurrentIndex(1);
    ASSERT_EQ(searches(), 1);

    // The second search goes out after 6 s and waits unanswered; another 6 s must not send a
    // third.
    clock.advance_s(6);
    ASSERT_TRUE(ui_test::wait_until([&] { return searches() == 2; }));
    clock.advance_s(6);
    ui_test::wait_until([] { return false; }, 300);
    EXPECT_EQ(searches(), 2);

    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(held.size(), 1u);
        // Answering the held request by hand; the label check below shows the answer has been
        // taken in before the clock moves again.
        peer.send(result_for(held.front(), 1, "250"));
    }
    auto* sent = child<QWidget>(&window, "Frame_search_msg_my_send");
    EXPECT_TRUE(
        ui_test::wait_until([&] { return child<QLabel>(sent, "Label_count")->text().startsWith("耗时0.251秒"); }));
    // Only after that answer may the next 6 s tick send the third search.
    clock.advance_s(6);
    EXPECT_TRUE(ui_test::wait_until([&] { return searches() == 3; }));
}

// A second press of 我的路线 while the first press's dialog loads its routes opens nothing:
// it would open the dialog again inside the first, which loads again.
TEST(MainWindowTest, ASecondPressOfOwnRoutesWhileItsListLoadsOpensNoSecondDialog)
{
    // Two presses of 我的路线 queued before either is handled, as two quick clicks would be; the first
    // opens TFrm_my_path modally, and its nested loop is where the second press gets delivered.
    test_support::FakePeer peer;
    test_support::answer(peer, {{protocol::cmd_login, {1, "User_realname=上海浦东站\r\nUser_cityid=310100"}},
                                {protocol::cmd_data_action, {1, ""}}});
    ui_test::Station station(peer.port());
    ui::TFrm_main window(station.dm());
    ASSERT_TRUE(show_logged_in(window));
    int dialogs = 0;
    QTimer closer;
    // Polls every 10 ms and closes each TFrm_my_path it finds as the active modal, counting how
    // many were opened.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<ui::TFrm_my_path*>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->close();
        }
    });
    closer.start(10);
    auto* own_routes = child<QToolButton>(&window, "SpeedButton2");
    // post_click queues the press instead of handling it at once, so both presses wait in the
    // event queue together.
    ui_test::post_click(*own_routes, own_routes->rect().center());
    ui_test::post_click(*own_routes, own_routes->rect().center());
    ASSERT_TRUE(ui_test::wait_until([&] { return dialogs > 0; }));
    // Whatever the second press left queued is handed out before this marker.
    bool drained = false;
    // Queued after the second press, so once this has run the second press has been handled too.
    QMetaObject::invokeMethod(
        &window, [&] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(ui_test::wait_until([&] { return drained && !QApplication::activeModalWidget(); }));

    EXPECT_EQ(dialogs, 1);
    int loads = 0;
    // Only get_station_path data actions count as route loads; any other data action is not
    // counted.
    for (const auto& request : test_support::requests_of(peer, protocol::cmd_data_action))
        loads += protocol::read_request_data_action(request)->action == "get_station_path";
    EXPECT_EQ(loads, 1);
}

// Idle, the tick sleeps until its next gate opens, at most idle_tick_ms; while something is
// under way (here a city load whose answer is awaited past its gate) it keeps the 50 ms pace.
TEST(MainWindowTest, AnIdleTickSleepsUntilItsNextGate)
{
    // Only the login is answered, so the feed's first load stays pending, which is what later
    // keeps the tick at the fast pace.
    test_support::FakePeer peer;
    test_support::answer(peer, protocol::cmd_login, 1, "User_realname=上海浦东站\r\nUser_cityid=310100");
    ui_test::Station station(peer.port());
    ui::TFrm_main window(station.dm());
    ASSERT_TRUE(show_logged_in(window));
    auto* timer = child<QTimer>(&window, "Timer1");
    // The clock stands still from here, so each tick sees exactly the time set with set().
    test_support::FixedClock clock(platform::now());
    window.Timer1Timer(); // the feed's first load goes out, unanswered
    window.Timer1Timer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), ui::TFrm_main::idle_tick_ms);
    // The tick it sleeps until finds the frames' gate open: the next sleeps as long again.
    const platform::TDateTime start = clock.now();
    // TDateTime counts in days, so milliseconds divided by ms_per_day move the clock forward by
    // exactly idle_tick_ms.
    clock.set(start + ui::TFrm_main::idle_tick_ms / test_support::ms_per_day);
    window.Timer1Timer();
    EXPECT_EQ(timer->interval(), ui::TFrm_main::idle_tick_ms);

    // At 1600 ms the pending city load is past its gate, so the tick falls back to tick_ms.
    clock.set(start + 1600 / test_support::ms_per_day);
    window.Timer1Timer();
    EXPECT_EQ(timer->interval(), ui::TFrm_main::tick_ms);
}

// Expected captions and visibility for each toolbar button, menu entry and top menu; the window is
// never shown here.
TEST(MainWindowTest, CommandsCaptionsAndVisibility)
{
    struct Command {
        const char* name;
        QString caption;
        bool shown;
    };
    const Command buttons[] = {
        {"SpeedButton_path_search_ex", "路线查询", true},
        {"SpeedButton2", "我的路线", true},
        {"SpeedButton7", "我的操作员", true},
        {"SpeedButton4", "我的司机", true},
        {"SpeedButton5", "我的车辆", true},
        {"SpeedButton1", "发布运单", false},
        {"SpeedButton3", "路线查询", false},
    };
    const Command entries[] = {
        {"N11", "登陆", true},      {"N12", "用户信息", true}, {"N4", "发布运单", true},
        {"N9", "我的路线", true},   {"N8", "全国路线", true},  {"N7", "我的操作员", true},
        {"N10", "手工升级", false}, {"N1", "帮助", true},      {"Action21", "退出", true},
    };
    const Command menus[] = {
        {"N2", "系统设置", true},
        {"N3", "发布运单", false},
        {"N5", "查询路线", true},
        {"N6", "操作员", true},
    };
    ui_test::Station station(1);
    ui::TFrm_main window(station.dm());
    for (const Command& c : buttons) {
        auto* button = child<QToolButton>(&window, c.name);
        EXPECT_EQ(button->text(), c.caption) << c.name;
        // isHidden reads the button's own flag; isVisible would be false for every child of the
        // unshown window.
        EXPECT_EQ(!button->isHidden(), c.shown) << c.name;
    }
    for (const Command& c : entries) {
        auto* action = child<QAction>(&window, c.name);
        EXPECT_EQ(action->text(), c.caption) << c.name;
        EXPECT_EQ(action->isVisible(), c.shown) << c.name;
    }
    for (const Command& c : menus) {
        auto* menu = child<QMenu>(&window, c.name);
        EXPECT_EQ(menu->title(), c.caption) << c.name;
        // A menu's visibility in its menu bar is that of its menuAction, not of the QMenu widget
        // itself.
        EXPECT_EQ(menu->menuAction()->isVisible(), c.shown) << c.name;
    }
}

// Each command that opens a dialog, triggered as the user would, and the dialog it opens.
struct Opening {
    const char* name;
    const char* dialog;
};

// gtest prints the parameter with this in failure messages; only the object name is printed.
void PrintTo(const Opening& o, std::ostream* os)
{
    *os << o.name;
}

class CommandOpensTest : public ::testing::TestWithParam<Opening> {};

// Each command, pressed or triggered, must open a modal whose class name matches the expected
// dialog; the handler closes it so the call returns.
TEST_P(CommandOpensTest, OpensItsDialog)
{
    // The list dialogs load at once; a server that answers keeps that short.
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    // Logged in against the seeded server, so the list dialogs that load at once get real answers.
    station.login("sh01", "sh01pass");
    ui::ScriptedMessageBoxes boxes;
    ui::TFrm_main window(station.dm());
    QString opened;
    ui_test::when_modal_shown([&](QWidget* dialog) {
        // className includes the namespace, as in ui::TFrm_my_path, matching the expected strings.
        opened = QString::fromLatin1(dialog->metaObject()->className());
        dialog->close();
    });
    // A toolbar button by that name is clicked, otherwise the action is triggered; click() works
    // on the buttons of the unshown window, hidden ones included.
    if (auto* button = window.findChild<QToolButton*>(GetParam().name))
        button->click();
    else
        child<QAction>(&window, GetParam().name)->trigger();
    EXPECT_EQ(opened, GetParam().dialog);
}

// Each parameter's object name becomes the test's name suffix, and every name in this list is
// distinct, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandOpensTest,
    ::testing::Values(Opening{"N12", "ui::Tfrm_User_Info"},
                      Opening{"SpeedButton_path_search_ex", "ui::TFrm_path_search_ex"},
                      Opening{"N8", "ui::TFrm_path_search_ex"}, Opening{"SpeedButton2", "ui::TFrm_my_path"},
                      Opening{"N9", "ui::TFrm_my_path"}, Opening{"SpeedButton3", "ui::TFrm_path_search"},
                      Opening{"SpeedButton7", "ui::TFrm_oper_list"}, Opening{"N7", "ui::TFrm_oper_list"},
                      Opening{"SpeedButton4", "ui::TFrm_driver_list"}, Opening{"SpeedButton5", "ui::TFrm_car_list"},
                      Opening{"SpeedButton1", "ui::TFrm_upload"}, Opening{"N4", "ui::TFrm_upload"}),
    [](const auto& info) { return std::string(info.param.name); });

// 登陆, 帮助 and the 系统设置 menu open no dialog: the window stays shown and no modal widget is active.
TEST(MainWindowTest, CommandsWithoutADialogDoNothing)
{
    ui_test::Station station(1);
    ui::TFrm_main window(station.dm());
    window.show();
    child<QAction>(&window, "N11")->trigger();
    child<QAction>(&window, "N1")->trigger();
    child<QMenu>(&window, "N2")->popup({0, 0});
    child<QMenu>(&window, "N2")->close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Two publish commands must show the same form object, so the form is built on the first call and
// kept.
TEST(MainWindowTest, PublishFormIsCreatedOnceAndReused)
{
    ui_test::Station station(1);
    ui::TFrm_main window(station.dm());
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    // Re-armed before each call, recording which widget the modal was.
    ui_test::when_modal_shown([&](QWidget* form) {
        first = form;
        form->close();
    });
    window.do_add_msg_huoyuan();
    ui_test::when_modal_shown([&](QWidget* form) {
        second = form;
        form->close();
    });
    window.do_add_msg_huoyuan();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
}

TEST(MainWindowTest, ManualUpgradeWithoutAnUpdateServerSaysSo)
{
    ui_test::Station station(1);
    ui::ScriptedMessageBoxes boxes;
    ui::TFrm_main window(station.dm());
    // With no update server the manual upgrade only reports that no upgrade information is
    // available.
    window.N10Click();
    EXPECT_EQ(boxes.last_text(), "没有可用的升级信息");
}

TEST(MainWindowTest, ExitClosesTheWindow)
{
    ui_test::Station station(1);
    ui::TFrm_main window(station.dm());
    window.show();
    // 退出 hides the window and stops Timer1, so no tick runs after it.
    child<QAction>(&window, "Action21")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(child<QTimer>(&window, "Timer1")->isActive());
}

// Shrunk as far as it goes, the window still gives every control of the search bar room of
// its own: none is drawn over another.
TEST(MainWindowTest, AtItsLeastSizeNoControlOfTheSearchBarOverlapsAnother)
{
    test_support::FakePeer peer;
    test_support::answer(peer, protocol::cmd_login, 1, "User_realname=上海浦东站");
    ui_test::Station station(peer.port());
    ui::TFrm_main window(station.dm());
    // Asked to be 1×1, the window is held at its least size by the minimum sizes of its parts, at
    // least 1000×700 as checked below.
    window.resize(1, 1);
    // The search bar is built with the login.
    ASSERT_TRUE(show_logged_in(window));
    // The bar, new in a shown window, is placed by the layout requests its building posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Read after the layout pass, so this is the size the window settled at.
    const QSize size = window.size();
    std::vector<QRect> shown;
    auto* bar = child<QWidget>(&window, "Frame_search_param1");
    for (auto* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            shown.push_back(w->geometry());
    ui_test::screenshot(window, "main_least_size");
    EXPECT_GE(size.width(), 1000);
    EXPECT_GE(size.height(), 700);
    // More than 10 visible controls, so the overlap check below covers a whole bar rather than
    // passing on a near-empty one.
    ASSERT_GT(shown.size(), 10u);
    // Every unordered pair is compared once: 11 controls give 55 checks.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].intersects(shown[j])) << i << " " << j;
}

} // namespace
