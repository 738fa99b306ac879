/*
 * Tests the user-info dialog, which shows the station's user record in a 提示 box and then in its
 * labels. One test reads the record through a real login to the seeded server; the other writes
 * records into the client's user_info and checks how the state picks the member level and how the
 * begin and end times form the service period.
 */
#include "station.h"
#include "ui/common/message_box.h"
#include "ui/main/frm_user_info.h"
#include "widgets.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using ui_test::child;

TEST(UserInfoTest, ShowsTheRecordInABoxThenInItsLabels)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    station.login("sh01", "sh01pass");
    ui::ScriptedMessageBoxes boxes;
    ui::Tfrm_User_Info dialog(station.dm());
    dialog.show();

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "提示");
    EXPECT_TRUE(boxes.last_text().contains("User_realname=上海浦东站"));
    EXPECT_EQ(child<QLabel>(&dialog, "lblRealName")->text(), "上海浦东站");
    EXPECT_EQ(child<QLabel>(&dialog, "lblCity")->text(), "310100");
    EXPECT_EQ(child<QLabel>(&dialog, "lblIDCN")->text(), "");
    ui_test::screenshot(dialog, "user_info");
}

TEST(UserInfoTest, LevelAndServicePeriod)
{
    struct Case {
        const char* record;
        QString level;
        QString period;
    };
    const Case cases[] = {
        {"user_state=2\r\nuser_begintime=2024-01-01\r\nuser_endtime=2030-12-31", "正式会员",
         "2024-01-01 至 2030-12-31"},
        {"User_state=1", "试用会员", " 至 "},
        {"User_state=abc", "试用会员", " 至 "},
    };
    ui_test::Station station(1);
    ui::ScriptedMessageBoxes boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Set before each dialog is built; a state that is not a number, as in the third case,
        // gives 试用会员 like state 1, and with no times the period is just the joining ' 至 '.
        station.dm().client().user_info().set_text(c.record);
        ui::Tfrm_User_Info dialog(station.dm());
        dialog.show();
        EXPECT_EQ(child<QLabel>(&dialog, "lblLevel")->text(), c.level);
        EXPECT_EQ(child<QLabel>(&dialog, "lblServiceDate")->text(), c.period);
        EXPECT_EQ(child<QLabel>(&dialog, "lblUser")->text(), "");
    }
}

} // namespace
