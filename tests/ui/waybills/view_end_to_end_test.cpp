// Two stations against the local waybill server: one publishes, the other takes the waybill,
// and each step is taken in a view reloaded from the server by the station the rules name.
#include "clocks.h"
#include "region_picker.h"
#include "view_fixture.h"
#include "waybill_view.h"
#include "widgets.h"

#include "store.h"
#include "ui/waybills/frm_upload.h"
#include "ui/waybills/frm_viewmsg.h"
#include "ui/waybills/status_track.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <functional>

using namespace view_test;
using ui_test::child;

namespace {

// The view's action buttons, in the order enabled_actions reports them; any expected list must
// follow this order.
const char* const action_buttons[] = {"Button5", "Button4", "Button7", "button1", "Button2", "Button3"};

// Each test gets a freshly seeded server, its own scripted message boxes and its own advancing
// clock.
struct TwoStations : ::testing::Test {
    test_support::SeededServer server;
    ui::ScriptedMessageBoxes boxes;
    // Counts how often a view asked the main window to switch to the sent waybills.
    int went_to_my_msg = 0;
    // The server shares the process's clock: each step a minute after the one before.
    test_support::AdvancedClock clock;

    void in_view(ui_test::Station& station, std::int64_t id, const std::function<void(ui::TFrm_viewmsg&)>& act)
    {
        // Opens waybill id in a view of the station's data module with the scripted boxes; the
        // last callback counts the switches to the sent waybills.
        ui_test::in_view(station.dm(), id, boxes, act, [this] { ++went_to_my_msg; });
    }

    // The first leg of the split of waybill id. The server's sessions write to the store from its
    // thread: read it before a station logs in.
    std::int64_t first_leg_of(std::int64_t id)
    {
        // Returns the first waybill in the server's store whose prior_msg_id is id.
        for (const auto& [leg_id, m] : server.store().waybills.all())
            if (m.prior_msg_id() == id)
                return leg_id;
        // A missing leg fails the test without stopping it, and 0 comes back.
        ADD_FAILURE() << "no leg names " << id;
        return 0;
    }

    static QStringList enabled_actions(ui::TFrm_viewmsg& form)
    {
        QStringList enabled;
        // Buttons are checked in action_buttons order, so the result can be compared with an exact
        // list.
        for (const char* name : action_buttons)
            if (child<QPushButton>(&form, name)->isEnabled())
                enabled << name;
        return enabled;
    }

    // One status step: the only offered action, confirmed with Yes; the view closes after it.
    void step(ui_test::Station& station, std::int64_t id, const char* button, const char* told)
    {
        SCOPED_TRACE(button);
        // Moving the clock a minute per step gives each status a later time than the one before,
        // so the track lists the steps in the order they were taken.
        clock.advance_s(60);
        in_view(station, id, [&](ui::TFrm_viewmsg& form) {
            EXPECT_EQ(enabled_actions(form), QStringList{button});
            // The Yes is queued before the click, so it is waiting when the action asks for
            // confirmation.
            boxes.answer(ui::button::yes);
            child<QPushButton>(&form, button)->click();
            EXPECT_EQ(boxes.last_text(), told);
            // After a confirmed status step, the view has closed itself.
            EXPECT_FALSE(form.isVisible());
        });
    }
};

// Publishes a waybill to 南京鼓楼区 through the publish form, as the main window opens it;
// returns its number, 0 when publishing failed.
std::int64_t publish_through_form(datamodule::TDM& dm, ui::ScriptedMessageBoxes& boxes)
{
    ui::TFrm_upload form(dm);
    // reset and set_from_city prepare the form as the main window does, taking the logged-in
    // station's city from the local settings.
    form.reset();
    form.set_from_city(QString::fromStdString(dm.local_setting().value("login_city_id")));
    form.show();
    child<QLineEdit>(&form, "txtGoodsNum")->setText("3");
    child<QLineEdit>(&form, "edtSendName")->setText("张伟");
    child<QLineEdit>(&form, "edtSendTel")->setText("13700000001");
    child<QLineEdit>(&form, "EdtRecName")->setText("刘洋");
    child<QLineEdit>(&form, "edtRecTel")->setText("13700000002");
    // Routes to 鼓楼区 of city 320100, then btnMulti publishes; the box text carries the new number
    // after 运单号为.
    ui_test::route_to_county(form, "320100", "鼓楼区");
    child<QPushButton>(&form, "btnMulti")->click();
    auto number = QRegularExpression("运单号为(\\d+)").match(boxes.last_text());
    EXPECT_TRUE(number.hasMatch()) << boxes.last_text().toStdString();
    // 0 stands for a failed publish, which the caller's ASSERT_NE stops at.
    return number.hasMatch() ? number.captured(1).toLongLong() : 0;
}

TEST_F(TwoStations, AWaybillIsPublishedTakenAndWalkedToItsDelivery)
{
    ui_test::Station pudong(server.port()), gulou(server.port());
    pudong.login("sh01", "sh01pass");
    gulou.login("nj01", "nj01pass");

    const auto id = publish_through_form(pudong.dm(), boxes);
    ASSERT_NE(id, 0);

    auto& feed_client = gulou.dm().client();
    // The receiving station reads the city feed of 320100 and must find the new waybill there
    // before it takes it.
    feed_client.change_city(320100);
    ASSERT_TRUE(feed_client.get_city_msg_and_wait(5000));
    EXPECT_TRUE(std::ranges::any_of(feed_client.client_msg_city(), [&](const auto& m) { return m->id() == id; }));

    // Taking with Button5 is not confirmed with a Yes here. The view stays open with no action
    // left, and one switch to the sent waybills follows.
    in_view(gulou, id, [&](ui::TFrm_viewmsg& form) {
        EXPECT_EQ(enabled_actions(form), QStringList{"Button5"});
        child<QPushButton>(&form, "Button5")->click();
        EXPECT_EQ(boxes.last_text(), "成交确认成功");
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(enabled_actions(form).isEmpty());
    });
    EXPECT_EQ(went_to_my_msg, 1);

    // The sending station records pickup and departure, and the receiving station records arrival
    // and delivery, each in a freshly loaded view.
    step(pudong, id, "Button7", "已收件成功");
    step(pudong, id, "button1", "已出发成功");
    step(gulou, id, "Button2", "已到达成功");
    step(gulou, id, "Button3", "已派件成功");

    in_view(pudong, id, [&](ui::TFrm_viewmsg& form) {
        const auto& shown = *form.frame().msg();
        // Delivery leaves the waybill in state 100. The track lines are compared without their
        // times, which come from the advancing clock.
        EXPECT_EQ(shown.statue(), 100);
        EXPECT_TRUE(enabled_actions(form).isEmpty());
        const auto events = ui::status_track_lines(shown, {});
        QStringList what;
        for (const auto& e : events)
            what << ui::split_first(e, u'|').second;
        EXPECT_EQ(what, (QStringList{"提交^上海浦东站", "已收件^上海浦东站", "已出发^上海浦东站", "已到达^南京鼓楼站",
                                     "已派件^南京鼓楼站"}));
    });
}

TEST_F(TwoStations, ATransferIsApprovedAndSplitAtItsWaitingStation)
{
    const auto id = server.seed_waybill("家电");
    ui_test::Station gulou(server.port()), pudong(server.port());
    gulou.login("nj01", "nj01pass");
    pudong.login("sh01", "sh01pass");

    // The sending station is offered nothing; only the station where the transfer waits gets
    // Button4.
    in_view(pudong, id, [&](ui::TFrm_viewmsg& form) { EXPECT_TRUE(enabled_actions(form).isEmpty()); });
    in_view(gulou, id, [&](ui::TFrm_viewmsg& form) {
        EXPECT_EQ(enabled_actions(form), QStringList{"Button4"});
        boxes.answer(ui::button::yes);
        child<QPushButton>(&form, "Button4")->click();
        // The confirmation lists the two new waybill numbers of the split.
        EXPECT_TRUE(boxes.last_text().startsWith("原单已经拆分为以下单号：\n    运单号:"));
        EXPECT_EQ(boxes.last_text().count("运单号:"), 2);
        EXPECT_FALSE(form.isVisible());
    });
    in_view(gulou, id, [&](ui::TFrm_viewmsg& form) {
        // After the split, the waybill is in state 12 with no action left. Its grid lists the two
        // legs, to the waiting station and then on from it, with the second not yet concluded.
        EXPECT_EQ(form.frame().msg()->statue(), 12);
        EXPECT_TRUE(enabled_actions(form).isEmpty());
        auto* grid = child<QTableWidget>(&form, "StringGrid1");
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 1)->text(), "上海浦东站");
        EXPECT_EQ(grid->item(0, 2)->text(), "南京鼓楼站");
        EXPECT_EQ(grid->item(1, 1)->text(), "南京鼓楼站");
        EXPECT_EQ(grid->item(1, 2)->text(), "北京朝阳站");
        EXPECT_EQ(grid->item(1, 3)->text(), "未成交");
    });
}

// The seed's 陶瓷餐具 has no route; 上海浦东站 serves its county directly.
TEST_F(TwoStations, AWaybillWithoutRouteIsTakenWithTheChosenRoute)
{
    const auto id = server.seed_waybill("陶瓷餐具");
    ui_test::Station pudong(server.port());
    pudong.login("sh01", "sh01pass");

    in_view(pudong, id, [&](ui::TFrm_viewmsg& form) {
        // With no route, the view shows the route picker; take_first_route and Button6 fill in the
        // chosen route before Button5 takes the waybill.
        EXPECT_TRUE(child<QWidget>(&form, "Panel_select_path")->isVisible());
        ui_test::take_first_route();
        child<QPushButton>(&form, "Button6")->click();
        EXPECT_FALSE(child<QLineEdit>(&form, "Edit_select_path")->text().isEmpty());
        child<QPushButton>(&form, "Button5")->click();
        EXPECT_EQ(boxes.last_text(), "成交确认成功");
        // Unlike the taking of the routed waybill in the first test, this view closes after
        // taking.
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(went_to_my_msg, 1);
    in_view(pudong, id, [&](ui::TFrm_viewmsg& form) {
        // Reloaded from the server, the waybill has the chosen route and is concluded.
        EXPECT_TRUE(form.frame().msg()->have_path());
        EXPECT_TRUE(form.frame().msg()->is_deal());
    });
}

TEST_F(TwoStations, ASplitTransferShowsItsLegsAndTheirEventsInOneTimeline)
{
    const auto id = server.seed_waybill("精密仪器");
    // The store is read before the station logs in, as first_leg_of requires.
    const auto first_leg = first_leg_of(id);
    ui_test::Station xuhui(server.port());
    xuhui.login("sh02", "sh02pass");
    // Pickup and departure are recorded on the first leg, not on the split waybill.
    step(xuhui, first_leg, "Button7", "已收件成功");
    step(xuhui, first_leg, "button1", "已出发成功");

    in_view(xuhui, id, [&](ui::TFrm_viewmsg& form) {
        EXPECT_EQ(child<QTableWidget>(&form, "StringGrid1")->rowCount(), 2);
        const auto events = ui::status_track_lines(*form.frame().msg(), {});
        auto* track = child<QLabel>(&form, "Image_status");
        // The view's track label is wider than the width for the split waybill's own events alone,
        // so it draws more nodes than those.
        EXPECT_GT(track->width(), ui::status_track_width(events.size()));
        // Saves a picture of the view under this name.
        ui_test::screenshot(form, "waybill_view_split_transfer");
    });
}

// A leg of a split is no transfer: the station where the first leg ends is offered nothing on
// it, nor on the split waybill, whose rest was published.
TEST_F(TwoStations, TheLegsOfASplitOfferNoApproval)
{
    const auto id = server.seed_waybill("精密仪器");
    const auto first_leg = first_leg_of(id);
    ui_test::Station xihu(server.port());
    xihu.login("hz01", "hz01pass");
    in_view(xihu, first_leg, [&](ui::TFrm_viewmsg& form) { EXPECT_TRUE(enabled_actions(form).isEmpty()); });
    in_view(xihu, id, [&](ui::TFrm_viewmsg& form) { EXPECT_TRUE(enabled_actions(form).isEmpty()); });
}

} // namespace
