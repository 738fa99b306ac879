/*
 * Tests the waybill detail view TFrm_viewmsg against a ScriptedServer that answers cmd_get_msg and
 * cmd_add_msg requests from the answers queued for each command. The fixture connects a station to
 * that server, sets the user, and builds the form on the station's data module. member() makes
 * waybills that prior_msg_id links into one family. The tests cover which members the grid lists
 * as sub-waybills, the timeline drawn for a clicked leg, failed and mismatched loads, reloads
 * after a step of unknown outcome, duplicate requests during a load, and modal showing.
 */
#include "view_fixture.h"
#include "widgets.h"

#include "ui/waybills/frm_viewmsg.h"
#include "ui/waybills/status_track.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace view_test;
using ui_test::child;

namespace {

struct ViewForm : ::testing::Test {
    ScriptedServer server;
    ui_test::Station station{server.port()};
    ui::ScriptedMessageBoxes boxes;
    // The form is built with an empty callback, so nothing outside it reacts to the form.
    ui::TFrm_viewmsg form{station.dm(), [] {}};

    void SetUp() override
    {
        // Connecting in SetUp lets the ASSERT stop the test before any request is sent.
        ASSERT_TRUE(station.dm().client().connect());
        // The user's station name is the station_from of the departed leg in the reload test.
        station.dm().client().set_user("南京鼓楼站");
    }

    static protocol::TClientMsg member(std::int64_t id, std::int64_t prior, const char* station, const char* from,
                                       const char* to)
    {
        return waybill({.id = id, .station_from = from, .station_to = to, .prior_msg_id = prior, .station = station});
    }

    // Runs act on the first pass of the event loop once the view's reload has asked the server:
    // the server client's list of read waybills is emptied then.
    void when_reloading(std::function<void()> act)
    {
        // The reload is recognised by the client's list of read waybills being empty, and act runs
        // at that moment.
        ui_test::act_when([this] { return station.dm().client().client_msg_get().empty(); }, std::move(act),
                          "the view never read the waybill again", {}, &form, 5000, 0);
    }

    QStringList grid_column(int col)
    {
        auto* grid = child<QTableWidget>(&form, "StringGrid1");
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << grid->item(row, col)->text();
        return texts;
    }
};

TEST_F(ViewForm, BothLegsOfASplitAndTheirOwnSplitsCountAsSubWaybills)
{
    // The family is root 500001 with a chain 600001, 600002, 600003, 600004 through prior_msg_id,
    // plus 700001, whose prior 999999 is not in the answer.
    server.answer(protocol::cmd_get_msg,
                  {1,
                   500001,
                   {member(500001, -1, "X", "A", "B"), member(600001, 500001, "X", "A", "B"),
                    member(600002, 600001, "X", "B", "C"), member(600003, 600002, "Y", "B", "C"),
                    member(600004, 600003, "Y", "C", "D"), member(700001, 999999, "Z", "Q", "R")}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_EQ(form.load_msg(), "");
    EXPECT_TRUE(child<QWidget>(&form, "StringGrid1")->isVisibleTo(&form));
    // Four rows, 600001 to 600004, are listed whatever their station. The root and 700001 are not
    // listed.
    EXPECT_EQ(grid_column(1), (QStringList{"A", "B", "B", "C"}));
    EXPECT_EQ(grid_column(2), (QStringList{"B", "C", "C", "D"}));
    EXPECT_EQ(grid_column(0), QStringList(4, "2025-12-09 12:00:00"));
    EXPECT_EQ(child<QLabel>(&form, "Label3")->text(), "运单号:500001");
    // Once a waybill is loaded, the title changes from the one the form starts with.
    EXPECT_EQ(form.windowTitle(), "运单详细信息");
}

TEST_F(ViewForm, ClickingALegShowsItsTimelineAlone)
{
    auto departed = member(600002, 600001, "X", "B", "C");
    // A send time on 600002 makes it the departed leg, and the whole family's track shows 2 steps.
    departed.mutable_rec().time_send = 46000.75;
    server.answer(protocol::cmd_get_msg,
                  {1, 500001, {member(500001, -1, "X", "A", "B"), member(600001, 500001, "X", "A", "B"), departed}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_EQ(form.load_msg(), "");
    auto* track = child<QLabel>(&form, "Image_status");
    EXPECT_EQ(track->width(), ui::status_track_width(2));

    auto* grid = child<QTableWidget>(&form, "StringGrid1");
    form.show();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    // Row 0 is 600001, which has no send time, so its timeline alone is 1 step wide.
    EXPECT_EQ(track->width(), ui::status_track_width(1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_EQ(track->width(), ui::status_track_width(2));
}

TEST_F(ViewForm, AWaybillAloneHidesTheGrid)
{
    server.answer(protocol::cmd_get_msg, {1, 500001, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_EQ(form.load_msg(), "");
    // With no sub-waybills, the grid is hidden.
    EXPECT_FALSE(child<QWidget>(&form, "StringGrid1")->isVisibleTo(&form));
}

TEST_F(ViewForm, StartsReadOnlyWithTheTreeHidden)
{
    EXPECT_EQ(form.windowTitle(), "货物信息");
    EXPECT_FALSE(child<QWidget>(&form, "TreeView1")->isVisibleTo(&form));
    // This is the state before any load: read-only title, tree hidden, fixed width.
    EXPECT_EQ(form.width(), 605);
}

// The buttons would act on the waybill shown before, so an answer without the asked waybill
// fails the load as no answer does.
TEST_F(ViewForm, AnAnswerWithoutTheAskedWaybillFailsTheLoad)
{
    server.answer(protocol::cmd_get_msg, {1, 500001, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_EQ(form.load_msg(), "");
    // The second answer is for 500002 but holds only 500001, so the load fails with the same text
    // as a refused load.
    server.answer(protocol::cmd_get_msg, {1, 500002, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500002}));
    EXPECT_EQ(form.load_msg(), "读取运单失败");
}

// A step of unknown outcome reloads the view in place, and the reload empties the server
// client's list at once: what the grid shows meanwhile is the view's own. The user's click
// waits until the reload is over, so the grid's handler is called as anything but input would.
TEST_F(ViewForm, AGridClickWhileTheViewReloadsShowsTheViewsOwnCopy)
{
    auto departed = member(600001, 500001, "X", "南京鼓楼站", "B");
    departed.mutable_rec().time_send = 46000.75;
    auto rest_departed = member(600002, 600001, "Y", "B", "C");
    rest_departed.mutable_rec().time_send = 46000.8;
    // The same family is queued twice, once for the first load and once for the reload that
    // follows the step.
    const Answer family{1, 500001, {member(500001, -1, "X", "南京鼓楼站", "B"), departed, rest_departed}};
    server.answer(protocol::cmd_get_msg, family);
    server.answer(protocol::cmd_get_msg, family);
    form.set_msg(waybill({.id = 500001}));
    ASSERT_EQ(form.load_msg(), "");
    form.show();
    auto* grid = child<QTableWidget>(&form, "StringGrid1");
    auto* track = child<QLabel>(&form, "Image_status");
    // At 3 steps the track covers the whole family, and a click on row 0 must show something else.
    ASSERT_EQ(track->width(), ui::status_track_width(3)) << "the first leg alone would draw another track";
    int track_width_on_click = 0;
    RushingClock clock;
    // During the reload, the grid's click handler is called directly, as code other than user
    // input would call it.
    when_reloading([&] {
        clock.settle();
        grid->setCurrentCell(0, 1);
        emit grid->cellClicked(0, 1);
        track_width_on_click = track->width();
    });
    // Confirms the step that Button7 asks about. The step gets no answer, so its outcome is
    // unknown and the view reloads.
    boxes.answer(ui::button::yes);
    child<QPushButton>(&form, "Button7")->click();

    // Row 0, the departed leg from the user's station, drew 2 steps, taken from the view's own
    // copy while the client's list was empty.
    EXPECT_EQ(track_width_on_click, ui::status_track_width(2));
    EXPECT_TRUE(boxes.last_text().startsWith("已收件结果未知")) << boxes.last_text().toStdString();
    // Two reads were sent: the first load and the reload.
    EXPECT_EQ(server.requests(protocol::cmd_get_msg).size(), 2u);
}

// The rest of a split went out and its answer was lost: the view says so, reads the server,
// which holds both legs, and offers the approval no more.
TEST_F(ViewForm, ASplitWhoseAnswerIsLostIsReadFromTheServerAndNotPublishedAgain)
{
    auto& client = station.dm().client();
    // The user's city is 320100, the middle city of the path, which is where the transfer is
    // approved.
    client.user_info().set_value("User_cityid", "320100");
    const Shown transfer{.id = 500001,
                         .path = "上海浦东站->南京鼓楼站->北京朝阳站",
                         .path_city_id = {310100, 320100, 110100},
                         .statue = 11};
    const Shown approved{.id = 500001,
                         .path = "上海浦东站->南京鼓楼站->北京朝阳站",
                         .path_city_id = {310100, 320100, 110100},
                         .statue = 12};
    const Shown rest{.id = 600002,
                     .path = "南京鼓楼站->北京朝阳站",
                     .path_city_id = {320100, 110100},
                     .is_deal = false,
                     .prior_msg_id = 600001};
    server.answer(protocol::cmd_get_msg, {1, 500001, {waybill(transfer)}});
    // Only the first part of the split is answered. No answer is queued for the rest.
    server.answer(protocol::cmd_add_msg, {1, 600001});
    server.answer(protocol::cmd_get_msg,
                  {1, 500001, {waybill(approved), waybill({.id = 600001, .prior_msg_id = 500001}), waybill(rest)}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_EQ(form.load_msg(), "");
    auto* approve = child<QPushButton>(&form, "Button4");
    ASSERT_TRUE(approve->isEnabled());

    RushingClock clock;
    clock.settle();
    // Once the rest has gone out as the second cmd_add_msg, the clock rushes so that its wait
    // expires unanswered.
    ui_test::act_when([&] { return server.requests(protocol::cmd_add_msg).size() == 2; }, [&] { clock.rush(); },
                      "the rest was never sent", {}, &form);
    // The clock settles for the reload, so the server's answer with both legs is read.
    when_reloading([&] { clock.settle(); });
    boxes.answer(ui::button::yes);
    approve->click();
    boxes.answer(ui::button::yes);
    // The second press follows the reload, which disabled the button, so it sends nothing.
    approve->click();

    EXPECT_EQ(boxes.last_text(), "同意中转结果未知：服务器没有及时回答。将重新读取运单，请查看它现在的状态。");
    EXPECT_EQ(server.requests(protocol::cmd_get_msg).size(), 2u);
    EXPECT_FALSE(approve->isEnabled());
    EXPECT_EQ(child<QTableWidget>(&form, "StringGrid1")->rowCount(), 2);
    // Still two cmd_add_msg requests: the rest was not sent again.
    EXPECT_EQ(server.requests(protocol::cmd_add_msg).size(), 2u);
}

// A waybill asked for while the view loads another, as a double-click handled inside the wait
// would ask, is not shown over it: the view shows one waybill at a time.
TEST_F(ViewForm, AWaybillAskedForWhileTheViewLoadsIsNotShownOverIt)
{
    server.answer(protocol::cmd_get_msg, {1, 500001, {member(500001, -1, "X", "A", "B")}});
    server.answer(protocol::cmd_get_msg, {1, 500002, {member(500002, -1, "X", "A", "B")}});
    QStringList shown;
    QTimer closer;
    // The timer records the waybill shown each time the form is visible and then closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!form.isVisible())
            return;
        shown << child<QLabel>(&form, "Label3")->text();
        form.reject();
    });
    closer.start(10);
    // Fires inside the first load's wait and asks for 500002 while 500001 is still loading.
    QTimer::singleShot(0, &form, [&] {
        form.set_msg(waybill({.id = 500002}));
        form.refresh_msg();
    });
    form.set_msg(waybill({.id = 500001}));
    form.refresh_msg();
    EXPECT_EQ(shown, QStringList{"运单号:500001"});
    // The second request never reaches the server: only one read was sent and only 500001 was
    // shown.
    EXPECT_EQ(server.requests(protocol::cmd_get_msg).size(), 1u);
}

// What the user is told names why the waybill could not be read.
struct LoadFailure {
    // The name doubles as the test-name suffix in the instantiation below.
    const char* name;
    // No answer means the server stays silent and the load times out.
    std::optional<Answer> answer;
    // When set, the connection is dropped before the load, so the request cannot be sent.
    bool line_down;
    const char* told;
};

struct ViewFormFailure : ViewForm, ::testing::WithParamInterface<LoadFailure> {};

TEST_P(ViewFormFailure, TellsTheUserWhyAndShowsNothing)
{
    const auto& c = GetParam();
    if (c.answer)
        server.answer(protocol::cmd_get_msg, *c.answer);
    if (c.line_down) {
        ASSERT_TRUE(server.disconnect());
        ASSERT_TRUE(ui_test::wait_until([&] { return !station.dm().client().connected(); }));
    }
    form.set_msg(waybill({.id = 500001}));
    std::optional<RushingClock> rushing;
    // The rushing clock is needed only when no answer comes, so the wait ends at once instead of
    // running its full time.
    if (!c.answer)
        rushing.emplace();
    form.refresh_msg();
    // The clock is released before the checks, so it covers only the load.
    rushing.reset();
    EXPECT_EQ(boxes.texts(), QStringList{c.told});
    // A failed load does not show the form.
    EXPECT_FALSE(form.isVisible());
}

const LoadFailure load_failures[] = {
    {"refused", Answer{0}, false, "读取运单失败"},
    {"timed_out", std::nullopt, false, "读取运单失败（服务器没有及时回答）"},
    {"line_down", std::nullopt, true, "读取运单失败（网络连接中断，未能发送）"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ViewFormFailure, ::testing::ValuesIn(load_failures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewForm, ShowsModallyUntilTheFrameCloses)
{
    server.answer(protocol::cmd_get_msg, {1, 500001, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500001}));
    bool was_shown = false;
    ui_test::when_modal_shown([&](QWidget* w) {
        was_shown = w == &form;
        // Cancelling from inside the modal hook ends the modal loop, so refresh_msg returns.
        child<QPushButton>(w, "btnCancel")->click();
    });
    form.refresh_msg();
    EXPECT_TRUE(was_shown);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
