// The real windows against the local server: log in through the login dialog with a seed
// account, watch the city's feed, change the city in the tree.
#include "login_dialog.h"
#include "protocol/client_msg.h"
#include "station.h"
#include "ui/common/message_box.h"
#include "ui/main/frm_main.h"
#include "ui/waybills/frame_city_msg.h"
#include "ui/waybills/frame_city_tree.h"
#include "widgets.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using ui_test::child;

std::set<std::string> feed_places(const ui::TFrame_city_msg& feed)
{
    std::set<std::string> places;
    for (int row = 0; const protocol::TClientMsg* msg = feed.get_msg_by_row(row); ++row)
        places.insert(msg->get_from_address() + "|" + msg->get_to_address());
    return places;
}

TEST(MainWindowEndToEnd, LogInWatchTheFeedChangeTheCity)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    ui::ScriptedMessageBoxes boxes;
    ui::TFrm_main window(station.dm());
    window.resize(1280, 800);

    ui_test::log_in_when_asked("sh01", "sh01pass");
    window.show();
    ASSERT_TRUE(ui_test::wait_until([&] { return window.windowTitle().contains("用户:"); }, 10000))
        << boxes.last_text().toStdString();
    EXPECT_EQ(window.windowTitle(), "Merrow Tolvane 供应链服务平台 (2017-05-25)     用户:上海浦东站");
    EXPECT_EQ(child<QLabel>(&window, "StatusBar1Panel0")->text(), "用户：浦东站");

    auto* feed = child<ui::TFrame_city_msg>(&window, "Frame_city_msg1");
    ASSERT_TRUE(ui_test::wait_until([&] { return feed->get_msg_by_row(0); }, 10000));
    EXPECT_EQ(station.dm().client().city_id(), 310100);
    // The seed has more than 50 open waybills in 上海; the feed shows them once its gate
    // lets it rebind, and the count label the total the server announced.
    EXPECT_TRUE(ui_test::wait_until([&] {
        return feed->get_msg_by_row(50) &&
               child<QLabel>(&window, "Label_all_msg_count")->text() ==
                   QStringLiteral("总单：") + QString::number(station.dm().client().all_msg_count());
    }));
    const auto shanghai = feed_places(*feed);
    ui_test::screenshot(window, "main");

    child<ui::TFrame_city_tree>(&window, "Frame_city_tree1")->select_city("320100");
    ASSERT_TRUE(ui_test::wait_until([&] { return feed->get_msg_by_row(0) && feed_places(*feed) != shanghai; }, 10000));
    EXPECT_EQ(station.dm().client().city_id(), 320100);
    EXPECT_TRUE(child<QLabel>(feed, "Label1")->text().contains("南京"));
}

} // namespace
