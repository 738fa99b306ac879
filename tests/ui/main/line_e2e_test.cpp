// The real windows against the local server over a bad line: cut, stalled and restored while
// the station works. The line comes back with a dialog open, a step taken while the line is
// down never happens later, and a step whose answer is lost is read back from the server.
#include "clocks.h"
#include "datamodule/tdm.h"
#include "line_relay.h"
#include "login_dialog.h"
#include "station.h"
#include "store.h"
#include "ui/common/message_box.h"
#include "ui/main/frm_main.h"
#include "ui/waybills/frm_viewmsg.h"
#include "waybill_view.h"
#include "widgets.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using ui_test::child;

struct LineEndToEnd : ::testing::Test {
    test_support::SeededServer server;
    test_support::LineRelay relay{server.port()};
    ui_test::Station station{relay.port()};
    ui::ScriptedMessageBoxes boxes;

    protocol::TClient& client() { return station.dm().client(); }

    // What the server holds for the waybill. Its sessions write to the store from the server's
    // thread: read it before the station logs in, or once the server has stopped.
    std::int32_t server_state(std::int64_t id) { return server.store().waybills.all().at(id).statue(); }

    void in_view(std::int64_t id, const std::function<void(ui::TFrm_viewmsg&)>& act)
    {
        ui_test::in_view(station.dm(), id, boxes, act);
    }
};

TEST_F(LineEndToEnd, TheLineComesBackWhileADialogIsOpenAndTheWindowSaysWhenItIsDown)
{
    ui::TFrm_main window(station.dm());
    ui_test::log_in_when_asked("sh01", "sh01pass");
    window.show();
    ASSERT_TRUE(ui_test::wait_until([&] { return window.windowTitle().contains("用户:"); }, 10000));
    auto* status = child<QLabel>(&window, "StatusLine");
    EXPECT_EQ(status->text(), "");

    relay.cut();
    ASSERT_TRUE(ui_test::wait_until([&] { return status->text().contains("网络连接中断"); }, 5000));
    window.resize(1280, 800);
    ui_test::screenshot(window, "main_line_down");

    // A dialog the user opened during the outage: the line must come back behind it.
    QDialog dialog(&window);
    bool recovered = false;
    QTimer::singleShot(0, &dialog, [&] {
        relay.restore();
        recovered = ui_test::wait_until([&] { return client().line_up(); }, 10000);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(recovered);
    EXPECT_TRUE(ui_test::wait_until([&] { return status->text().isEmpty(); }, 2000));

    // The new connection is logged in: a write is carried out, not refused.
    const protocol::WaitResult r = client().data_action_and_wait("get_station", "310100", "", "", 5000);
    ASSERT_TRUE(r);
    EXPECT_GE(r->v, 1) << r->msg;
}

// A hung server, or a black hole between: connections are taken and nothing comes back.
TEST_F(LineEndToEnd, TheWindowSaysWhenTheServerStopsAnswering)
{
    test_support::AdvancedClock clock;
    ui::TFrm_main window(station.dm());
    ui_test::log_in_when_asked("sh01", "sh01pass");
    window.show();
    ASSERT_TRUE(ui_test::wait_until([&] { return window.windowTitle().contains("用户:"); }, 10000));
    auto* status = child<QLabel>(&window, "StatusLine");

    relay.stall();
    clock.advance_s(14); // the silence calls for an echo, which goes unanswered
    const QString silent = "服务器没有响应，正在重新连接……";
    ASSERT_TRUE(ui_test::wait_until([&] { return status->text() == silent; }, 5000)) << status->text().toStdString();
    // The new connection is taken, and its login left unanswered.
    ASSERT_TRUE(ui_test::wait_until([&] { return client().line_state() == protocol::LineState::logging_in; }, 5000));
    EXPECT_EQ(status->text(), silent);
    window.resize(1280, 800);
    ui_test::screenshot(window, "main_server_silent");

    relay.restore();
    EXPECT_TRUE(ui_test::wait_until([&] { return status->text().isEmpty(); }, 5000));
}

TEST_F(LineEndToEnd, AStepTakenWhileTheLineIsDownFailsAndNeverHappensLater)
{
    const std::int64_t id = server.seed_waybill("化妆品"); // received by sh01, its first station
    const std::int32_t before = server_state(id);
    station.login("sh01", "sh01pass");
    in_view(id, [&](ui::TFrm_viewmsg& form) {
        relay.cut();
        ASSERT_TRUE(ui_test::wait_until([&] { return !client().connected(); }, 5000));
        boxes.answer(ui::button::yes);
        child<QPushButton>(&form, "Button7")->click();
        EXPECT_EQ(boxes.last_text(), "已收件失败（网络连接中断，未能发送）");
    });
    relay.restore();
    ASSERT_TRUE(ui_test::line_back_up(client()));
    client().data_action_and_wait("get_station", "310100", "", "", 5000); // whatever was queued has left
    server.stop();
    EXPECT_EQ(server_state(id), before);
}

TEST_F(LineEndToEnd, AStepWhoseAnswerIsLostIsReadBackFromTheServer)
{
    const std::int64_t id = server.seed_waybill("化妆品");
    station.login("sh01", "sh01pass");
    in_view(id, [&](ui::TFrm_viewmsg& form) {
        // The step reaches the server, its answer only once the user has been told that none
        // came; the wait runs out on a clock that moves only while that answer is held. The
        // reload then runs on the real clock and is answered.
        const QString lost = "已收件结果未知：服务器没有及时回答。将重新读取运单，请查看它现在的状态。";
        relay.hold();
        std::optional<test_support::SteppedClock> clock(std::in_place, 1000, [&] { return relay.holds_answer(); });
        boxes.while_shown(lost, [&] {
            clock.reset();
            relay.restore();
        });
        boxes.answer(ui::button::yes);
        child<QPushButton>(&form, "Button7")->click();
        ASSERT_EQ(boxes.texts().size(), 2); // the question and the one report
        EXPECT_EQ(boxes.last_text(), lost);
        EXPECT_TRUE(form.isVisible());
        // The view now shows what the server holds: received, so that step is no longer offered.
        EXPECT_FALSE(child<QPushButton>(&form, "Button7")->isEnabled());
    });
    server.stop();
    EXPECT_EQ(server_state(id), 103);
}

} // namespace
