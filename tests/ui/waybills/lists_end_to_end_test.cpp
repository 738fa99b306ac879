#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "station.h"
#include "ui/waybills/frame_city_msg.h"
#include "ui/waybills/frame_city_tree.h"
#include "ui/waybills/frame_msg_view.h"
#include "ui/waybills/frame_search_msg.h"
#include "ui/waybills/frm_viewmsg.h"
#include "ui/waybills/waybill_table_model.h"
#include "widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using ui::WaybillTableModel;

namespace {

// The frames against the seeded local server, logged in as sh01 (上海浦东站, Shanghai).
struct ListsEndToEnd : ::testing::Test {
    test_support::SeededServer server;
    ui_test::Station station{server.port()};

    ListsEndToEnd()
    {
        station.login("sh01", "sh01pass");
        station.dm().change_client_city(310100);
    }
    static QTableView& grid(QWidget& frame) { return *ui_test::child<QTableView>(&frame, "StringGrid_msg_list"); }
    static QString cell(QWidget& frame, int row, int column)
    {
        return grid(frame).model()->index(row, column).data().toString();
    }
    static QStringList column(QWidget& frame, int c)
    {
        QStringList texts;
        for (int row = 0; row < grid(frame).model()->rowCount(); ++row)
            texts << cell(frame, row, c);
        return texts;
    }
    // Polls as the main window's timer would until the feed shows a waybill for which pred holds.
    bool feed_shows(ui::TFrame_city_msg& feed, const std::function<bool(const protocol::TClientMsg&)>& pred)
    {
        return ui_test::wait_until([&] {
            station.dm().do_on_timer();
            feed.do_on_timer();
            for (int row = 0; row < grid(feed).model()->rowCount(); ++row)
                if (const protocol::TClientMsg* m = feed.get_msg_by_row(row); m && pred(*m))
                    return true;
            return false;
        });
    }
};

// Every waybill view that shows, by the waybill it shows; each is closed as soon as it shows.
struct ViewsShown {
    std::vector<std::int64_t> ids;
    QTimer poll;

    ViewsShown()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* view = qobject_cast<ui::TFrm_viewmsg*>(QApplication::activeModalWidget());
            if (!view || !view->isVisible())
                return;
            ids.push_back(view->frame().msg()->id());
            view->reject();
        });
        poll.start(10);
    }
};

// The station's sent waybills, shown as on the main window's page and searched once.
void show_own_sent(ui::TFrame_search_msg& sent, datamodule::TDM& dm)
{
    sent.set_search_mode(ui::SearchMode::my_send);
    sent.attach(dm);
    sent.resize(1100, 400);
    sent.show();
    sent.search({});
}

QPoint centre_of_row(QTableView& grid, int row)
{
    return grid.visualRect(grid.model()->index(row, 1)).center();
}

TEST_F(ListsEndToEnd, FeedShowsTheCitysWaybills)
{
    ui::TFrame_city_msg feed;
    feed.attach(station.dm());
    feed.resize(1100, 500);
    feed.show();
    EXPECT_TRUE(feed_shows(feed, [](const protocol::TClientMsg& m) { return m.msg().starts_with("电子元件"); }));
    EXPECT_TRUE(ui_test::child<QLabel>(&feed, "Label_count")->text().startsWith("共"));
    ui_test::screenshot(feed, "city_feed");
}

TEST_F(ListsEndToEnd, CityChangeInTheTreeChangesTheFeed)
{
    ui::TFrame_city_msg feed;
    ui::TFrame_city_tree tree;
    feed.attach(station.dm());
    int changes = 0;
    tree.attach(station.dm(), [&] { ++changes; });
    tree.select_city("320100");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(feed_shows(feed, [](const protocol::TClientMsg& m) { return m.msg().starts_with("机械配件"); }));
    for (int row = 0; const protocol::TClientMsg* m = feed.get_msg_by_row(row); ++row)
        EXPECT_TRUE(m->city_id() == 320100 || m->city_id_end() == 320100 || m->check_city_id_in_path(320100))
            << m->msg();
}

TEST_F(ListsEndToEnd, SearchFindsOne)
{
    ui::TFrame_search_msg found;
    found.attach(station.dm());
    found.resize(1100, 300);
    found.show();
    found.search({"", "", "", "", "", "电子元件"});
    ASSERT_EQ(found.msg_list().size(), 1u);
    EXPECT_TRUE(cell(found, 0, WaybillTableModel::col_goods).startsWith("电子元件"));
    EXPECT_TRUE(ui_test::child<QLabel>(&found, "Label_count")->text().endsWith("秒， 共1条"));
    EXPECT_EQ(ui_test::child<QLabel>(&found, "Label1")->text(), "关键字:电子元件");
    ui_test::screenshot(found, "search_result");
}

// A search asked for while the frame's own request waits runs afterwards, so that the older
// answer never takes the place of the newer one: the frame shows the later search's result.
TEST_F(ListsEndToEnd, SearchDuringASearchRunsAfterIt)
{
    ui::TFrame_search_msg found;
    found.attach(station.dm());
    QTimer::singleShot(0, &found, [&] { found.search({"", "", "", "", "", "电子元件"}); });
    found.search({});
    EXPECT_TRUE(
        ui_test::wait_until([&] { return ui_test::child<QLabel>(&found, "Label1")->text() == "关键字:电子元件"; }));
    ASSERT_EQ(found.msg_list().size(), 1u);
    EXPECT_TRUE(found.msg_list().front()->msg().starts_with("电子元件"));
    EXPECT_TRUE(ui_test::child<QLabel>(&found, "Label_count")->text().endsWith("共1条"));
}

// Scrolling to the last row asks for the next page, until a page comes back short.
TEST_F(ListsEndToEnd, OwnSentWaybillsPageThroughMoreThanFifty)
{
    ui::TFrame_search_msg sent;
    show_own_sent(sent, station.dm());
    ASSERT_EQ(sent.msg_list().size(), 50u);

    const QString count = ui_test::child<QLabel>(&sent, "Label_count")->text();
    const std::size_t total = count.mid(count.indexOf("共") + 1).chopped(1).toUInt();
    ASSERT_GT(total, 50u) << count.toStdString();
    EXPECT_TRUE(ui_test::wait_until([&] {
        grid(sent).scrollToBottom();
        return sent.msg_list().size() >= total;
    }));
    std::set<std::int64_t> ids;
    for (const auto& m : sent.msg_list())
        ids.insert(m->id());
    EXPECT_EQ(ids.size(), sent.msg_list().size()) << "no waybill comes twice";
    EXPECT_EQ(sent.msg_list().size(), total);
    EXPECT_TRUE(ui_test::child<QWidget>(&sent, "Panel4")->isHidden());
}

TEST_F(ListsEndToEnd, StatusFilterAsksAgain)
{
    ui::TFrame_search_msg sent;
    sent.set_search_mode(ui::SearchMode::my_send);
    sent.attach(station.dm());
    sent.show();
    sent.search({});
    const QString all = ui_test::child<QLabel>(&sent, "Label_count")->text();

    QTest::mouseClick(ui_test::child<QCheckBox>(&sent, "CheckBox7"), Qt::LeftButton);
    ASSERT_FALSE(sent.msg_list().empty());
    EXPECT_NE(ui_test::child<QLabel>(&sent, "Label_count")->text(), all);
    for (const QString& state : column(sent, WaybillTableModel::col_state))
        EXPECT_EQ(state, "已成交");
}

// Published by sh01 (上海浦东站) from Shanghai to Nanjing; fails the test when refused.
void publish(datamodule::TDM& dm, const std::string& goods)
{
    protocol::TClientMsg m;
    m.set_cmd(protocol::cmd_add_msg);
    m.set_prior_msg_id(-1);
    m.set_next_msg_id(-1);
    m.set_type_id(3);
    m.set_city_id(310100);
    m.set_city_id_end(320100);
    m.set_station("上海浦东站");
    m.set_station_from("上海浦东站");
    m.set_station_to("南京鼓楼站");
    m.set_path("上海浦东站->南京鼓楼站");
    m.path_city_id = {310100, 320100};
    m.set_msg(goods);
    const auto out = dm.add_clientmsg(m);
    ASSERT_TRUE(out.ok) << out.result_str;
}

// The goods of the waybills a frame shows that were published by the test.
template <class Frame> QStringList test_goods(const Frame& frame)
{
    QStringList goods;
    for (int row = 0; const protocol::TClientMsg* m = frame.get_msg_by_row(row); ++row)
        if (m->msg().starts_with("重启"))
            goods << QString::fromUtf8(m->msg().data(), static_cast<qsizetype>(m->msg().size()));
    return goods;
}

// A restarted server numbers the city's feed from 0 again and has lost what was published
// before: the feed and the city search come to show what it holds now.
TEST_F(ListsEndToEnd, AfterAServerRestartTheFeedAndTheSearchShowWhatTheServerHolds)
{
    ui::TFrame_city_msg feed;
    feed.attach(station.dm());
    ui::TFrame_search_msg found;
    found.attach(station.dm());
    publish(station.dm(), "重启前的货物甲");
    publish(station.dm(), "重启前的货物乙");
    ASSERT_TRUE(feed_shows(feed, [](const protocol::TClientMsg& m) { return m.msg() == "重启前的货物乙"; }));
    found.search({"", "", "", "", "", "重启"});
    ASSERT_EQ(test_goods(found).size(), 2);

    server.restart();
    // The keep-alive notices the closed line, connects anew and logs in again by itself.
    ASSERT_TRUE(ui_test::line_back_up(station.dm().client()));
    publish(station.dm(), "重启后的货物");

    const QStringList now_held{"重启后的货物"};
    EXPECT_TRUE(ui_test::wait_until(
        [&] {
            station.dm().do_on_timer();
            feed.do_on_timer();
            found.do_on_timer();
            return test_goods(feed) == now_held && test_goods(found) == now_held;
        },
        10000))
        << test_goods(feed).join(',').toStdString() << " / " << test_goods(found).join(',').toStdString();
}

// The second double-click comes while the first row's view waits for its waybill: it opens
// nothing, neither inside that wait nor after it.
TEST_F(ListsEndToEnd, TwoQuickDoubleClicksInTheFeedOpenTheFirstRowsViewOnce)
{
    ui::TFrame_city_msg feed;
    feed.attach(station.dm());
    feed.resize(1100, 500);
    feed.show();
    ASSERT_TRUE(feed_shows(feed, [&](const protocol::TClientMsg&) { return feed.get_msg_by_row(1); }));
    const std::int64_t first = feed.get_msg_by_row(0)->id();
    ViewsShown views;
    ui_test::post_double_click(*grid(feed).viewport(), centre_of_row(grid(feed), 0));
    ui_test::post_double_click(*grid(feed).viewport(), centre_of_row(grid(feed), 1));
    ASSERT_TRUE(ui_test::wait_until([&] { return !views.ids.empty(); }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(views.ids, std::vector<std::int64_t>{first});
}

// The 6 s refresh's answer brings a new waybill on top between the two presses of a
// double-click: the rows wait for the double-click, which opens the pressed waybill, and then
// move, the selection with its waybill.
TEST_F(ListsEndToEnd, ADoubleClickAcrossARefreshAnswerOpensThePressedWaybill)
{
    ui::TFrame_search_msg sent;
    show_own_sent(sent, station.dm());
    ASSERT_GE(sent.msg_list().size(), 50u);
    const int row = 3;
    const std::int64_t pressed = sent.get_msg_by_row(row)->id();
    const QPoint at = centre_of_row(grid(sent), row);
    ViewsShown views;
    {
        // A user slow enough to double-click across the whole exchange with the server.
        const auto restore = qScopeGuard(
            [interval = QApplication::doubleClickInterval()] { QApplication::setDoubleClickInterval(interval); });
        QApplication::setDoubleClickInterval(60000);
        QTest::mouseClick(grid(sent).viewport(), Qt::LeftButton, {}, at);
        publish(station.dm(), "双击之间的新货");
        sent.refresh();
        ASSERT_TRUE(ui_test::wait_until([&] {
            sent.do_on_timer();
            return sent.msg_list().front()->msg() == "双击之间的新货";
        }));
        ASSERT_TRUE(sent.get_msg_by_row(row));
        EXPECT_EQ(sent.get_msg_by_row(row)->id(), pressed) << "the rows stay while the press may go on";
        ui_test::finish_double_click(*grid(sent).viewport(), at);
    }
    EXPECT_EQ(views.ids, std::vector<std::int64_t>{pressed});

    ASSERT_TRUE(ui_test::wait_until([&] {
        sent.do_on_timer();
        return sent.get_msg_by_row(0)->msg() == "双击之间的新货";
    }));
    const protocol::TClientMsg* selected = sent.get_msg_by_row(grid(sent).currentIndex().row());
    ASSERT_TRUE(selected) << "nothing is selected";
    EXPECT_EQ(selected->id(), pressed);
}

} // namespace
