/*
 * Checks the waybill view's action buttons against a scripted server: which of them a station may
 * press for a given waybill, and what each press asks, sends and tells. Each table of cases feeds
 * a parameterized test built on FrameOnScriptedServer. That fixture logs in a station, shows a
 * waybill, pre-answers message boxes and queues server answers. It also records the view's
 * requested actions and the requests sent. Cases with no queued answer hold a RushingClock around
 * the press and expect an unknown outcome and a reload request.
 */
#include "view_fixture.h"
#include "widgets.h"

#include "protocol/requests.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace view_test;
using ui_test::child;

namespace {

// These six buttons are the ones whose enabled state depends on the waybill and the station.
// btnCancel and Button6 are left out because every case expects them enabled.
const char* const action_buttons[] = {"Button5", "Button4", "Button7", "button1", "Button2", "Button3"};

// One row of the enabling table holds the waybill shown, the logged-in station name and city, and
// the expected enabled buttons. Those buttons are comma-joined in action_buttons order, and an
// empty string means none.
struct EnablingCase {
    const char* name;
    Shown shown;
    const char* user_station;
    std::int32_t user_city;
    const char* enabled;
};

// A waybill not yet taken. A path of "_" means no route was chosen, which shows the route picker
// panel instead of the route panel.
Shown open_waybill(std::string path, std::int32_t city)
{
    Shown s;
    s.path = std::move(path);
    s.is_deal = false;
    s.city_id = city;
    return s;
}

// A taken waybill on a three-station route with the given statue. Its sending station Alpha and
// end station Beta decide which logged-in station gets each step.
Shown concluded(std::int32_t statue)
{
    Shown s;
    s.path = "Alpha->Beta->Gamma";
    s.path_city_id = {310100, 320100, 110100};
    s.station_from = "Alpha";
    s.station_to = "Beta";
    s.statue = statue;
    return s;
}

// The ALPHA row shows station names compared without regard to case. The open rows show that a
// waybill without a route is offered only to a user in its own city, while one with a route is
// offered to any station.
const EnablingCase enabling_cases[] = {
    {"open_with_route_any_station", open_waybill("上海浦东站->南京鼓楼站", 320100), "北京朝阳站", 110100, "Button5"},
    {"open_without_route_own_city", open_waybill("_", 310100), "上海浦东站", 310100, "Button5"},
    {"open_without_route_other_city", open_waybill("_", 330100), "上海浦东站", 310100, ""},
    {"concluded_at_sending_station_any_case", concluded(0), "ALPHA", 310100, "Button7"},
    {"concluded_at_other_station", concluded(0), "Beta", 310100, ""},
    {"received_at_sending_station", concluded(103), "Alpha", 310100, "button1"},
    {"received_at_end_station", concluded(103), "Beta", 310100, ""},
    {"departed_at_end_station", concluded(101), "Beta", 310100, "Button2"},
    {"arrived_at_end_station", concluded(102), "Beta", 310100, "Button3"},
    {"waiting_transfer_at_its_station", concluded(11), "Beta", 310100, "Button4"},
    {"waiting_transfer_at_sending_station", concluded(11), "Alpha", 310100, ""},
    {"delivered", concluded(100), "Beta", 310100, ""},
};

struct ButtonEnabling : FrameOnScriptedServer, ::testing::WithParamInterface<EnablingCase> {};

TEST_P(ButtonEnabling, OffersExactlyTheStationsStep)
{
    const auto& c = GetParam();
    login_as(c.user_station, c.user_city);
    show(c.shown);
    QStringList enabled;
    // Collects the enabled buttons in table order, so the joined string compares exactly with the
    // expected list, e.g. "Button7" or "".
    for (const char* name : action_buttons)
        if (child<QPushButton>(&frame, name)->isEnabled())
            enabled << name;
    EXPECT_EQ(enabled.join(","), QString(c.enabled));
    EXPECT_TRUE(child<QPushButton>(&frame, "btnCancel")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&frame, "Button6")->isEnabled());
    // isVisibleTo judges visibility relative to the frame, which this test never shows.
    const bool has_route = c.shown.path != "_";
    EXPECT_EQ(child<QWidget>(&frame, "Panel_path")->isVisibleTo(&frame), has_route);
    EXPECT_EQ(child<QWidget>(&frame, "Panel_select_path")->isVisibleTo(&frame), !has_route);
}

// The lambda makes each case's name the test name, so a failing row is reported by name.
INSTANTIATE_TEST_SUITE_P(Table, ButtonEnabling, ::testing::ValuesIn(enabling_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A status step: the question, then the request and its outcome; the view closes after an
// answer, and reads the waybill again when none came, since the server may have acted.
struct StatusCase {
    const char* name;
    std::optional<Answer> answer;
    const char* told;
    ui::FrameAction action;
};

// All three cases press the same step at the sending station and differ only in the server's
// answer. Both 1 and 0 are answers, so both close the view.
const StatusCase status_cases[] = {
    {"confirmed", Answer{1}, "已收件成功", ui::FrameAction::done},
    {"refused", Answer{0}, "已收件失败", ui::FrameAction::done},
    {"timed_out", std::nullopt, "已收件结果未知：服务器没有及时回答。将重新读取运单，请查看它现在的状态。",
     ui::FrameAction::reload},
};

struct StatusStep : FrameOnScriptedServer, ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusStep, TellsTheOutcomeAndCloses)
{
    const auto& c = GetParam();
    // The answer is queued before the press so it is waiting when the request arrives.
    if (c.answer)
        server.answer(protocol::cmd_change_status, *c.answer);
    login_as("Alpha", 310100);
    show(concluded(0));
    // Only the silent case creates a RushingClock, and it is reset right after the click so it
    // lasts only for the press.
    std::optional<RushingClock> rushing;
    if (!c.answer)
        rushing.emplace();
    boxes.answer(ui::button::yes);
    QTest::mouseClick(child<QPushButton>(&frame, "Button7"), Qt::LeftButton);
    rushing.reset();

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].caption, "提示");
    EXPECT_EQ(boxes.shown()[0].text, "你是否确定“收件确认”");
    // default_button2 makes the second button of the yes/no pair the default one.
    EXPECT_EQ(boxes.shown()[0].flags, ui::mb::yes_no | ui::mb::icon_question | ui::mb::default_button2);
    EXPECT_EQ(boxes.last_text(), c.told);
    EXPECT_EQ(actions, std::vector<ui::FrameAction>{c.action});
    auto sent = server.requests(protocol::cmd_change_status);
    ASSERT_EQ(sent.size(), 1u);
    auto request = protocol::read_request_change_status(sent[0]);
    // The request names the shown waybill, 500001, and the status the step moves it to, 103.
    EXPECT_EQ(request->id, 500001);
    EXPECT_EQ(request->status, 103);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StatusStep, ::testing::ValuesIn(status_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameOnScriptedServer, AnsweringNoSendsNothingAndKeepsTheViewOpen)
{
    login_as("Alpha", 310100);
    show(concluded(103));
    boxes.answer(ui::button::no);
    QTest::mouseClick(child<QPushButton>(&frame, "button1"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"你是否确定“出发确认”"});
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(server.requests(protocol::cmd_change_status).empty());
}

// The deal: the server names the user who got the waybill, or refuses with a value below 1.
struct DealCase {
    const char* name;
    std::optional<Answer> answer;
    const char* told;
    bool concluded;
    std::int32_t taker;
    int went_to_my_msg;
};

// The deal request carries 1001. An answer of 1001 is won and goes to the sent list once, 1002
// names another user and concludes without going there, and 0 or -1 refuse.
const DealCase deal_cases[] = {
    {"won", Answer{1001}, "成交确认成功", true, 1001, 1},
    {"lost_to_another_user", Answer{1002}, "成交确认失败", true, 1002, 0},
    {"refused", Answer{0}, "成交确认失败", false, 0, 0},
    {"refused_negative", Answer{-1}, "成交确认失败", false, 0, 0},
    {"timed_out", std::nullopt, "成交确认结果未知：服务器没有及时回答。将重新读取运单，请查看它现在的状态。", false, 0,
     0},
};

struct Deal : FrameOnScriptedServer, ::testing::WithParamInterface<DealCase> {};

TEST_P(Deal, ConcludesOnlyForAUserTheReplyNames)
{
    const auto& c = GetParam();
    if (c.answer)
        server.answer(protocol::cmd_deal, *c.answer);
    // No login_as is called here, so the fixture's own user presses.
    show(open_waybill("上海浦东站->南京鼓楼站", 310100));
    std::optional<RushingClock> rushing;
    if (!c.answer)
        rushing.emplace();
    QTest::mouseClick(child<QPushButton>(&frame, "Button5"), Qt::LeftButton);
    rushing.reset();

    EXPECT_EQ(boxes.texts(), QStringList{c.told});
    // is_deal follows the reply: any value of 1 or more concludes the deal for the user it names,
    // even one other than the asker.
    EXPECT_EQ(frame.msg()->is_deal(), c.concluded);
    EXPECT_EQ(frame.msg()->deal_user_id(), c.taker);
    // Without an answer nothing is offered until the waybill is read again.
    EXPECT_EQ(child<QPushButton>(&frame, "Button5")->isEnabled(), c.answer && !c.concluded);
    EXPECT_EQ(went_to_my_msg, c.went_to_my_msg);
    if (c.went_to_my_msg) {
        EXPECT_EQ(told_before_my_msg, QStringList{c.told}) << "the station is told before the sent waybills load";
    }
    // The route was the waybill's own, so the view stays open; without an answer it reads the
    // waybill again.
    EXPECT_EQ(actions,
              c.answer ? std::vector<ui::FrameAction>{} : std::vector<ui::FrameAction>{ui::FrameAction::reload});
    auto sent = server.requests(protocol::cmd_deal);
    ASSERT_EQ(sent.size(), 1u);
    auto request = protocol::read_request_deal(sent[0]);
    EXPECT_EQ(request->data, 1001);
    EXPECT_EQ(request->deal_param, "");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Deal, ::testing::ValuesIn(deal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameOnScriptedServer, DealWithoutRouteAsksForOneAndSendsNothing)
{
    show(open_waybill("_", 310100));
    QTest::mouseClick(child<QPushButton>(&frame, "Button5"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"请选择速运路线。"});
    EXPECT_TRUE(server.requests(protocol::cmd_deal).empty());
}

TEST_F(FrameOnScriptedServer, ButtonsBeforeAnyWaybillDoNothing)
{
    // No waybill has been shown, so each handler must return without asking, telling or requesting
    // an action.
    for (const char* name : action_buttons)
        QTest::mouseClick(child<QPushButton>(&frame, name), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(actions.empty());
}

// The transfer approval splits the waiting waybill into two published legs. A publish whose
// answer is lost may stand on the server: the view reads the waybill again before it offers
// anything more.
struct SplitCase {
    const char* name;
    // Answers queued for cmd_add_msg in order: first leg, then rest.
    std::vector<Answer> publish;
    // True when the last leg that is sent gets no answer.
    bool answer_lost;
    // The number of publish requests expected in all, answered or not.
    std::size_t published;
    const char* told;
    std::vector<ui::FrameAction> actions;
    // Whether Button4 is still enabled after the press.
    bool offered_after;
};

const char* const split_unknown = "同意中转结果未知：服务器没有及时回答。将重新读取运单，请查看它现在的状态。";

// In first_leg_only the first answer gives 600001 and the second refuses. Two requests go out, the
// box names one number and asks for another press, and approval stays offered. In rest_answer_lost
// only the first answer is queued, so the second request goes unanswered and the view reloads.
const SplitCase split_cases[] = {
    {"both_legs",
     {Answer{1, 600001}, Answer{1, 600002}},
     false,
     2,
     "原单已经拆分为以下单号：\n    运单号:600001\n    运单号:600002",
     {ui::FrameAction::done},
     false},
    {"first_leg_only",
     {Answer{1, 600001}, Answer{0}},
     false,
     2,
     "原单已经拆分为以下单号：\n    运单号:600001\n    后续运单未能发布，请再点“同意中转”发布。",
     {},
     true},
    {"none", {Answer{0}}, false, 1, "中转拆分失败，原单未拆分。", {}, true},
    {"first_leg_answer_lost", {}, true, 1, split_unknown, {ui::FrameAction::reload}, false},
    {"rest_answer_lost", {Answer{1, 600001}}, true, 2, split_unknown, {ui::FrameAction::reload}, false},
};

struct Split : FrameOnScriptedServer, ::testing::WithParamInterface<SplitCase> {};

TEST_P(Split, PublishesTheLegsAndTellsWhich)
{
    const auto& c = GetParam();
    for (const auto& a : c.publish)
        server.answer(protocol::cmd_add_msg, a);
    login_as("南京鼓楼站", 320100);
    Shown s;
    s.path = "上海浦东站->南京鼓楼站->北京朝阳站";
    s.path_city_id = {310100, 320100, 110100};
    s.statue = 11;
    show(s);
    boxes.answer(ui::button::yes);
    // In the lost-answer cases the clock is rushed only once more add requests are sent than
    // answers were queued, that is, once the unanswered leg is out.
    RushingClock clock;
    clock.settle();
    if (c.answer_lost)
        ui_test::act_when([&] { return server.requests(protocol::cmd_add_msg).size() > c.publish.size(); },
                          [&] { clock.rush(); }, "the unanswered leg was never sent", {}, &frame);
    QTest::mouseClick(child<QPushButton>(&frame, "Button4"), Qt::LeftButton);

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "你是否确定“同意中转”");
    EXPECT_EQ(boxes.last_text(), c.told);
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(child<QPushButton>(&frame, "Button4")->isEnabled(), c.offered_after);
    auto sent = server.requests(protocol::cmd_add_msg);
    ASSERT_EQ(sent.size(), c.published);
    protocol::TMsg first;
    ASSERT_TRUE(first.load(sent[0]));
    // The first leg names the original waybill as prior and ends at the approving station.
    EXPECT_EQ(first.prior_msg_id(), 500001);
    EXPECT_EQ(first.path(), "上海浦东站->南京鼓楼站");
    if (c.published == 2) {
        protocol::TMsg second;
        ASSERT_TRUE(second.load(sent[1]));
        // The rest names the first leg, 600001, as prior rather than the original, and goes out
        // untaken.
        EXPECT_EQ(second.prior_msg_id(), 600001);
        EXPECT_EQ(second.path(), "南京鼓楼站->北京朝阳站");
        EXPECT_FALSE(second.is_deal());
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Split, ::testing::ValuesIn(split_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A three-station route whose middle station is where the approval cases log in, with the given
// statue.
Shown waiting_at_nanjing(std::int32_t statue)
{
    Shown s;
    s.path = "上海浦东站->南京鼓楼站->北京朝阳站";
    s.path_city_id = {310100, 320100, 110100};
    s.statue = statue;
    return s;
}

// A rest that failed to publish stays offered to the approving station, in this view and in
// any later one, and only the rest goes out again.
TEST_F(FrameOnScriptedServer, ARestThatFailedIsOfferedAgainAndPublishedAlone)
{
    // Three answers are queued: the first leg succeeds, the rest is refused, and the retry of the
    // rest succeeds as 600002.
    server.answer(protocol::cmd_add_msg, Answer{1, 600001});
    server.answer(protocol::cmd_add_msg, Answer{0});
    server.answer(protocol::cmd_add_msg, Answer{1, 600002});
    login_as("南京鼓楼站", 320100);
    show(waiting_at_nanjing(11));
    auto* approve = child<QPushButton>(&frame, "Button4");
    boxes.answer(ui::button::yes);
    approve->click();
    EXPECT_TRUE(approve->isEnabled());
    // After only the first leg went out, the original's statue is 12 and approval stays enabled
    // for a retry.
    EXPECT_EQ(frame.msg()->statue(), 12);
    frame.show();
    ui_test::screenshot(frame, "waybill_view_rest_unpublished");

    boxes.answer(ui::button::yes);
    approve->click();
    EXPECT_EQ(boxes.last_text(), "原单已经拆分为以下单号：\n    运单号:600001\n    运单号:600002");
    EXPECT_EQ(actions, std::vector<ui::FrameAction>{ui::FrameAction::done});
    auto sent = server.requests(protocol::cmd_add_msg);
    ASSERT_EQ(sent.size(), 3u);
    protocol::TMsg rest;
    ASSERT_TRUE(rest.load(sent[2]));
    // The third request is the rest alone, still naming 600001 as prior. The first leg is not sent
    // again.
    EXPECT_EQ(rest.prior_msg_id(), 600001);
    EXPECT_EQ(rest.path(), "南京鼓楼站->北京朝阳站");
}

// The approval belongs to the station where a transfer waits, once, and again only while the
// rest of its route is missing; a leg of a split is no transfer, whatever names it as prior.
struct ApprovalCase {
    const char* name;
    Shown shown;
    std::vector<Shown> legs;
    const char* station;
    bool offered;
};

// first_leg names the original, 500001, as prior, and rest_leg names first_leg, so the two
// together make the whole split.
const Shown first_leg{.id = 600001, .prior_msg_id = 500001};
const Shown rest_leg{.id = 600002,
                     .path = "南京鼓楼站->北京朝阳站",
                     .path_city_id = {320100, 110100},
                     .is_deal = false,
                     .station_from = "南京鼓楼站",
                     .station_to = "北京朝阳站",
                     .prior_msg_id = 600001};

// Approval is offered only at the waiting station, with statue 11 and no legs or statue 12 with
// only the first leg. Once a rest leg exists it is withheld whatever the statue, and a leg itself
// never offers it.
const ApprovalCase approval_cases[] = {
    {"waiting_here", waiting_at_nanjing(11), {}, "南京鼓楼站", true},
    {"waiting_elsewhere", waiting_at_nanjing(11), {}, "上海浦东站", false},
    {"rest_missing", waiting_at_nanjing(12), {first_leg}, "南京鼓楼站", true},
    {"rest_missing_elsewhere", waiting_at_nanjing(12), {first_leg}, "上海浦东站", false},
    {"split_whole", waiting_at_nanjing(12), {first_leg, rest_leg}, "南京鼓楼站", false},
    {"split_whole_state_kept", waiting_at_nanjing(11), {first_leg, rest_leg}, "南京鼓楼站", false},
    {"first_leg_with_its_rest", first_leg, {rest_leg}, "南京鼓楼站", false},
    {"two_stations_waiting", Shown{.statue = 11}, {}, "南京鼓楼站", false},
};

struct Approval : FrameOnScriptedServer, ::testing::WithParamInterface<ApprovalCase> {};

TEST_P(Approval, IsOfferedOnlyForATransferWaitingHere)
{
    const auto& c = GetParam();
    login_as(c.station, 320100);
    std::vector<protocol::TClientMsg> legs;
    for (const auto& leg : c.legs)
        legs.push_back(waybill(leg));
    frame.set_msg(waybill(c.shown), legs);
    EXPECT_EQ(child<QPushButton>(&frame, "Button4")->isEnabled(), c.offered);
    // When approval is withheld, calling the handler directly must still neither ask nor publish.
    if (c.offered)
        return;
    boxes.answer(ui::button::yes);
    frame.Button4Click();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(server.requests(protocol::cmd_add_msg).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Approval, ::testing::ValuesIn(approval_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// One press, one effect: a press of the same action while its request waits, as a click that
// the wait handled, a call of the handler delivered after it or a click that the window system
// queued meanwhile, sends nothing more, also when the first press failed.
struct SecondPressCase {
    const char* name;
    Shown shown;
    const char* station;
    const char* button;
    // The handler is called directly during the wait, so it bypasses the button's enabled state.
    void (ui::TFrame_msg_view::*handler)();
    std::uint16_t cmd;
    // Enough answers are queued for a second round, so a second send would be answered and
    // counted.
    std::vector<Answer> answers;
    std::size_t requests;
    const char* told;
};

// told is matched as a substring by filter, which lets the last case name only the part saying the
// rest failed.
const SecondPressCase second_press_cases[] = {
    {"deal",
     open_waybill("上海浦东站->南京鼓楼站", 310100),
     "上海浦东站",
     "Button5",
     &ui::TFrame_msg_view::Button5Click,
     protocol::cmd_deal,
     {Answer{1001}, Answer{1001}},
     1,
     "成交确认成功"},
    {"status_step",
     concluded(0),
     "Alpha",
     "Button7",
     &ui::TFrame_msg_view::Button7Click,
     protocol::cmd_change_status,
     {Answer{1}, Answer{1}},
     1,
     "已收件成功"},
    {"transfer_approval",
     waiting_at_nanjing(11),
     "南京鼓楼站",
     "Button4",
     &ui::TFrame_msg_view::Button4Click,
     protocol::cmd_add_msg,
     {Answer{1, 600001}, Answer{1, 600002}, Answer{1, 600003}, Answer{1, 600004}},
     2,
     "原单已经拆分为以下单号：\n    运单号:600001\n    运单号:600002"},
    {"transfer_approval_without_its_rest",
     waiting_at_nanjing(11),
     "南京鼓楼站",
     "Button4",
     &ui::TFrame_msg_view::Button4Click,
     protocol::cmd_add_msg,
     {Answer{1, 600001}, Answer{0}, Answer{1, 600003}, Answer{1, 600004}},
     2,
     "后续运单未能发布"},
};

struct SecondPress : FrameOnScriptedServer, ::testing::WithParamInterface<SecondPressCase> {};

TEST_P(SecondPress, WhileTheFirstWaitsDoesNothing)
{
    const auto& c = GetParam();
    for (const auto& a : c.answers)
        server.answer(c.cmd, a);
    login_as(c.station, 320100);
    show(c.shown);
    frame.show();
    auto* button = child<QPushButton>(&frame, c.button);
    boxes.answer(ui::button::yes);
    // Two yes answers are queued so that a second question, if one were asked, would be answered
    // and could go on to send.
    boxes.answer(ui::button::yes);
    // It starts non-empty so the final check fails if the timer never ran.
    QStringList enabled_while_waiting{"none pressed"};
    // The zero-delay timer fires inside the first press's wait, while its request is out. It
    // records the enabled buttons, then tries a click, a direct handler call and a posted click.
    QTimer::singleShot(0, &frame, [&] {
        enabled_while_waiting.clear();
        for (const char* name : {"Button5", "Button4", "Button7", "button1", "Button2", "Button3", "Button6"})
            if (child<QPushButton>(&frame, name)->isEnabled())
                enabled_while_waiting << name;
        button->click();
        (frame.*c.handler)();
        ui_test::post_click(*button, button->rect().center());
    });
    button->click();
    // Delivers the posted click after the first press has finished.
    QCoreApplication::processEvents();

    EXPECT_EQ(enabled_while_waiting, QStringList{});
    // At most one question is allowed, so a second press must not even ask.
    EXPECT_LE(boxes.texts().filter(QStringLiteral("你是否确定")).size(), 1) << "asked more than once";
    EXPECT_EQ(server.requests(c.cmd).size(), c.requests);
    EXPECT_EQ(boxes.texts().filter(c.told).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, SecondPress, ::testing::ValuesIn(second_press_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
