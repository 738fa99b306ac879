/*
 * Tests the route picker TFrm_path: set_to names the destination, get_path asks the peer with
 * cmd_get_path and waits with the event loop running, and the list shows one line per route with
 * its distance and stations. get_select_path and get_select_path_city_id give the chosen line's
 * station chain and city ids. The RouteDialog fixture answers every route query with `reply`, so
 * its cases change only the reply.
 */
#include "ui/pickers/frm_path.h"

#include "peer_packets.h"
#include "protocol/commands.h"
#include "protocol/requests.h"
#include "station.h"
#include "widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using test_support::FakePeer;

// Each line is a chain of city|station joined by '>', then ':' and the distance; the first line
// gives "路程300公里: 上海浦东站->南京鼓楼站" with ids "310100,320100".
const char* const two_routes = "310100|上海浦东站>320100|南京鼓楼站:300\r\n"
                               "310100|上海浦东站>310100|上海徐汇站>320100|南京江宁站:12.5\r\n";

QStringList lines_of(const QListWidget& list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

// The station 上海浦东站 against a peer that answers every route query with `reply`.
struct RouteDialog : ::testing::Test {
    FakePeer peer;
    ui_test::Station station{peer.port()};
    std::string reply;

    void SetUp() override
    {
        // The user name becomes the query's source station, checked as s_from below.
        station.dm().client().set_user("上海浦东站");
        ASSERT_TRUE(station.dm().client().connect());
        // The reply is read when each query arrives, so a case can change reply before building
        // its dialog.
        test_support::answer_with(peer, protocol::cmd_get_path, [this](const FakePeer::Bytes&) {
            return test_support::Result{1, reply};
        });
    }

    // Decodes each packet the peer received as a route query, skipping packets of any other
    // command.
    std::vector<protocol::GetPathRequest> queries() const
    {
        std::vector<protocol::GetPathRequest> sent;
        for (const auto& packet : peer.packets())
            if (auto q = protocol::read_request_get_path(packet))
                sent.push_back(*q);
        return sent;
    }
};

TEST_F(RouteDialog, ListsTheRepliedRoutesAndGivesBackTheChosenOne)
{
    struct Case {
        const char* name;
        std::string reply;
        QStringList lines;
        bool can_confirm;
        QString path;
        QString city_ids;
    };
    // "440300>440100|B" has a first station without a name and no distance, giving "路程公里: ->B"; in
    // "440300|A>440100|B:1:2" the route ends at the first colon, so the distance is "1:2".
    const Case cases[] = {
        {"two routes, the first chosen",
         two_routes,
         {"路程300公里: 上海浦东站->南京鼓楼站", "路程12.5公里: 上海浦东站->上海徐汇站->南京江宁站"},
         true,
         "上海浦东站->南京鼓楼站",
         "310100,320100"},
        {"no route", "", {"没有相应的中转路线"}, false, "", ""},
        {"no distance, a station without name", "440300>440100|B", {"路程公里: ->B"}, true, "->B", "440300,440100"},
        {"a distance holding a colon stays apart from the names",
         "440300|A>440100|B:1:2",
         {"路程1:2公里: A->B"},
         true,
         "A->B",
         "440300,440100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        // A new dialog for each case, so no list or choice carries over.
        ui::TFrm_path dialog(station.dm());
        dialog.set_to("江苏省", "南京市", "");
        dialog.get_path();

        EXPECT_EQ(lines_of(*ui_test::child<QListWidget>(&dialog, "ListBox1")), c.lines);
        EXPECT_EQ(ui_test::child<QPushButton>(&dialog, "Button1")->isEnabled(), c.can_confirm);
        EXPECT_EQ(dialog.get_select_path(), c.path);
        EXPECT_EQ(dialog.get_select_path_city_id(), c.city_ids);
    }
}

TEST_F(RouteDialog, TheChosenLineDecidesTheResult)
{
    reply = two_routes;
    ui::TFrm_path dialog(station.dm());
    dialog.set_to("江苏省", "南京市", "");
    dialog.get_path();
    auto* list = ui_test::child<QListWidget>(&dialog, "ListBox1");
    dialog.show();
    ui_test::screenshot(dialog, "frm_path");

    list->setCurrentRow(1);
    EXPECT_EQ(dialog.get_select_path(), "上海浦东站->上海徐汇站->南京江宁站");
    // One id per station on the route, repeats kept: both Shanghai stations give 310100.
    EXPECT_EQ(dialog.get_select_path_city_id(), "310100,310100,320100");
    ui_test::child<QPushButton>(&dialog, "Button1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Row -1 clears the choice, so confirm rejects and the path is empty.
    list->setCurrentRow(-1);
    ui_test::child<QPushButton>(&dialog, "Button1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.get_select_path(), "");
}

TEST_F(RouteDialog, QueriesFromTheOwnStationToTheChosenPlace)
{
    ui::TFrm_path dialog(station.dm());
    dialog.set_to("江苏省", "南京市", "鼓楼区");
    // Showing the dialog sends the first query by itself, without get_path.
    dialog.show();
    ASSERT_TRUE(ui_test::wait_until([&] { return queries().size() == 1; }));

    dialog.set_to("江苏省", "南京市", "");
    ui_test::child<QCheckBox>(&dialog, "CheckBox1")->click();
    ASSERT_TRUE(ui_test::wait_until([&] { return queries().size() == 2; }));

    auto sent = queries();
    EXPECT_EQ(sent[0].s_from, "上海浦东站");
    // Province and city are joined directly and the county follows a tab; without a county the tab
    // is dropped, as in the second query.
    EXPECT_EQ(sent[0].s_to, "江苏省南京市\t鼓楼区");
    EXPECT_EQ(sent[0].max_path, 1);
    EXPECT_EQ(sent[0].allow_same_city, 1);
    EXPECT_EQ(sent[1].s_to, "江苏省南京市");
    EXPECT_EQ(sent[1].allow_same_city, 0);
}

// The query waits with the event loop running; a county chosen meanwhile is asked for once
// the first answer is in, and only the routes to the county now shown are listed.
TEST_F(RouteDialog, AChangeDuringTheWaitAsksAgain)
{
    // Answers each query with a one-station route to its own destination at distance 1, so the
    // listed line shows which query it answers.
    test_support::answer_with(peer, protocol::cmd_get_path,
                              [](const FakePeer::Bytes& request) -> std::optional<test_support::Result> {
                                  auto q = protocol::read_request_get_path(request);
                                  if (!q)
                                      return std::nullopt;
                                  return test_support::Result{1, "1|" + q->s_to + ":1"};
                              });
    ui::TFrm_path dialog(station.dm());
    dialog.set_to("江苏省", "南京市", "");
    auto* county = ui_test::child<QComboBox>(&dialog, "cboToCity3");
    // Fires inside get_path's wait; activated is emitted by hand because setCurrentIndex alone
    // emits only currentIndexChanged.
    QTimer::singleShot(0, &dialog, [&] {
        county->setCurrentIndex(county->findText("鼓楼区"));
        emit county->activated(county->currentIndex());
    });

    dialog.get_path();

    EXPECT_EQ(queries().size(), 2u);
    EXPECT_EQ(lines_of(*ui_test::child<QListWidget>(&dialog, "ListBox1")),
              QStringList{"路程1公里: 江苏省南京市\t鼓楼区"});
}

// 确定 pressed while the routes are asked again accepts nothing: the route it would give is
// the first of an answer that the user has not seen.
TEST_F(RouteDialog, ConfirmPressedWhileTheRoutesAreAskedAgainAcceptsNothing)
{
    reply = two_routes;
    ui::TFrm_path dialog(station.dm());
    dialog.set_to("江苏省", "南京市", "");
    dialog.show();
    auto* list = ui_test::child<QListWidget>(&dialog, "ListBox1");
    ASSERT_TRUE(ui_test::wait_until([&] { return queries().size() == 1 && list->count() == 2; }));
    auto* confirm = ui_test::child<QPushButton>(&dialog, "Button1");
    ASSERT_TRUE(confirm->isEnabled());

    dialog.set_to("江苏省", "南京市", "鼓楼区");
    // The queued press is delivered during get_path's wait for the new query's answer;
    // processEvents afterwards handles whatever is left.
    ui_test::post_click(*confirm, confirm->rect().center());
    dialog.get_path();
    QCoreApplication::processEvents();

    EXPECT_EQ(queries().size(), 2u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(RouteDialog, ChoosingAProvinceOnlyRefillsTheCities)
{
    reply = two_routes;
    ui::TFrm_path dialog(station.dm());
    dialog.set_to("江苏省", "南京市", "");
    dialog.get_path();
    auto* province = ui_test::child<QComboBox>(&dialog, "cboToCity1");
    auto* city = ui_test::child<QComboBox>(&dialog, "cboToCity2");

    // A new province refills the cities with none chosen but keeps the listed routes, the enabled
    // confirm and the query count.
    province->setCurrentIndex(province->findText("浙江省"));
    emit province->activated(province->currentIndex());
    city->hidePopup();

    EXPECT_NE(city->findText("杭州市"), -1);
    EXPECT_EQ(city->currentIndex(), -1);
    EXPECT_EQ(ui_test::child<QListWidget>(&dialog, "ListBox1")->count(), 2);
    EXPECT_TRUE(ui_test::child<QPushButton>(&dialog, "Button1")->isEnabled());
    EXPECT_EQ(queries().size(), 1u);
}

// No user set and no connection: nothing is sent, the list holds only the no-route line and
// confirm stays off.
TEST(RouteDialogWithoutStation, AsksNothingAndOffersNoRoute)
{
    FakePeer peer;
    ui_test::Station station(peer.port());
    ui::TFrm_path dialog(station.dm());
    dialog.set_to("江苏省", "南京市", "");
    dialog.get_path();

    EXPECT_EQ(lines_of(*ui_test::child<QListWidget>(&dialog, "ListBox1")), QStringList{"没有相应的中转路线"});
    EXPECT_FALSE(ui_test::child<QPushButton>(&dialog, "Button1")->isEnabled());
    EXPECT_TRUE(peer.packets().empty());
}

TEST(RouteDialogOnTheLocalServer, OffersTheStationsOwnRoute)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    station.login("sh01", "sh01pass");
    ui::TFrm_path dialog(station.dm());
    dialog.set_to("江苏省", "南京市", "");
    dialog.show();
    auto* list = ui_test::child<QListWidget>(&dialog, "ListBox1");
    // Waits for a route line, so the check below runs on the server's answer.
    ASSERT_TRUE(ui_test::wait_until([&] { return list->count() > 0 && list->item(0)->text().startsWith("路程"); }));

    EXPECT_EQ(lines_of(*list), QStringList{"路程300公里: 上海浦东站->南京鼓楼站"});
    EXPECT_EQ(dialog.get_select_path_city_id(), "310100,320100");
}

} // namespace
