#include "view_fixture.h"
#include "widgets.h"

#include "ui/waybills/frm_viewmsg.h"
#include "ui/waybills/status_track.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace view_test;
using ui_test::child;

namespace {

struct ViewForm : ::testing::Test {
    ScriptedServer server;
    ui_test::Station station{server.port()};
    ui::ScriptedMessageBoxes boxes;
    ui::TFrm_viewmsg form{station.dm(), [] {}};

    void SetUp() override
    {
        ASSERT_TRUE(station.dm().client().connect());
        station.dm().client().set_user("南京鼓楼站");
    }

    static protocol::TClientMsg member(std::int64_t id, std::int64_t prior, const char* station, const char* from,
                                       const char* to)
    {
        return waybill({.id = id, .station_from = from, .station_to = to, .prior_msg_id = prior, .station = station});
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
    server.answer(protocol::cmd_get_msg,
                  {1,
                   500001,
                   {member(500001, -1, "X", "A", "B"), member(600001, 500001, "X", "A", "B"),
                    member(600002, 600001, "X", "B", "C"), member(600003, 600002, "Y", "B", "C"),
                    member(600004, 600003, "Y", "C", "D"), member(700001, 999999, "Z", "Q", "R")}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_TRUE(form.load_msg());
    EXPECT_TRUE(child<QWidget>(&form, "StringGrid1")->isVisibleTo(&form));
    EXPECT_EQ(grid_column(1), (QStringList{"A", "B", "B", "C"}));
    EXPECT_EQ(grid_column(2), (QStringList{"B", "C", "C", "D"}));
    EXPECT_EQ(grid_column(0), QStringList(4, "2025-12-09 12:00:00"));
    EXPECT_EQ(child<QLabel>(&form, "Label3")->text(), "运单号:500001");
    EXPECT_EQ(form.windowTitle(), "运单详细信息");
}

TEST_F(ViewForm, ClickingALegShowsItsTimelineAlone)
{
    auto departed = member(600002, 600001, "X", "B", "C");
    departed.mutable_rec().time_send = 46000.75;
    server.answer(protocol::cmd_get_msg,
                  {1, 500001, {member(500001, -1, "X", "A", "B"), member(600001, 500001, "X", "A", "B"), departed}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_TRUE(form.load_msg());
    auto* track = child<QLabel>(&form, "Image_status");
    EXPECT_EQ(track->width(), ui::status_track_width(2));

    auto* grid = child<QTableWidget>(&form, "StringGrid1");
    form.show();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_EQ(track->width(), ui::status_track_width(1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_EQ(track->width(), ui::status_track_width(2));
}

TEST_F(ViewForm, AWaybillAloneHidesTheGrid)
{
    server.answer(protocol::cmd_get_msg, {1, 500001, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_TRUE(form.load_msg());
    EXPECT_FALSE(child<QWidget>(&form, "StringGrid1")->isVisibleTo(&form));
}

TEST_F(ViewForm, StartsReadOnlyWithTheTreeHidden)
{
    EXPECT_EQ(form.windowTitle(), "货物信息");
    EXPECT_FALSE(child<QWidget>(&form, "TreeView1")->isVisibleTo(&form));
    EXPECT_EQ(form.width(), 605);
}

// The buttons would act on the waybill shown before, so an answer without the asked waybill
// fails the load as no answer does.
TEST_F(ViewForm, AnAnswerWithoutTheAskedWaybillFailsTheLoad)
{
    server.answer(protocol::cmd_get_msg, {1, 500001, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500001}));
    ASSERT_TRUE(form.load_msg());
    server.answer(protocol::cmd_get_msg, {1, 500002, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500002}));
    EXPECT_FALSE(form.load_msg());
}

struct LoadFailure {
    const char* name;
    std::optional<Answer> answer;
};

struct ViewFormFailure : ViewForm, ::testing::WithParamInterface<LoadFailure> {};

TEST_P(ViewFormFailure, TellsTheUserAndShowsNothing)
{
    if (GetParam().answer)
        server.answer(protocol::cmd_get_msg, *GetParam().answer);
    form.set_msg(waybill({.id = 500001}));
    std::optional<RushingClock> rushing;
    if (!GetParam().answer)
        rushing.emplace();
    form.refresh_msg();
    rushing.reset();
    EXPECT_EQ(boxes.texts(), QStringList{"读取运单失败"});
    EXPECT_FALSE(form.isVisible());
}

const LoadFailure load_failures[] = {{"refused", Answer{0}}, {"timed_out", std::nullopt}};
INSTANTIATE_TEST_SUITE_P(Cases, ViewFormFailure, ::testing::ValuesIn(load_failures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewForm, ShowsModallyUntilTheFrameCloses)
{
    server.answer(protocol::cmd_get_msg, {1, 500001, {member(500001, -1, "X", "A", "B")}});
    form.set_msg(waybill({.id = 500001}));
    bool was_shown = false;
    ui_test::when_modal_shown([&](QWidget* w) {
        was_shown = w == &form;
        child<QPushButton>(w, "btnCancel")->click();
    });
    form.refresh_msg();
    EXPECT_TRUE(was_shown);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
