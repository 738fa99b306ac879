// The own-waybill list against a scripted server that answers, holds its answers back (a slow
// line) or never answers: what a refresh or a search that gets no answer leaves on screen.
#include "clocks.h"
#include "lists_fixtures.h"
#include "search_peer.h"
#include "station.h"
#include "ui/waybills/frame_search_msg.h"
#include "widgets.h"

#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The sent waybills' list of a station whose server holds 60 of them.
struct OwnListScreen {
    lists_test::SearchPeer server{1001, 1060};
    ui_test::Station station{server.port()};
    ui::TFrame_search_msg frame;

    OwnListScreen()
    {
        EXPECT_TRUE(station.dm().client().connect());
        frame.set_search_mode(ui::SearchMode::my_send);
        frame.attach(station.dm());
        // As on the main window's page: the status filter below, no heading.
        ui_test::child<QWidget>(&frame, "Panel1")->hide();
        ui_test::child<QWidget>(&frame, "Panel3")->show();
        frame.resize(1100, 400);
        frame.show();
    }
    QTableView& grid() { return *ui_test::child<QTableView>(&frame, "StringGrid_msg_list"); }
    QString label(const char* name) { return ui_test::child<QLabel>(&frame, name)->text(); }
    std::int64_t first_id() { return frame.msg_list().front()->id(); }
    std::int64_t current_id() { return frame.get_msg_by_row(grid().currentIndex().row())->id(); }
    void page_in_all()
    {
        EXPECT_TRUE(ui_test::wait_until([&] {
            grid().scrollToBottom();
            return frame.msg_list().size() == 60;
        }));
    }
    // Polls as the main window's tick would until the list shows what a refresh should bring.
    bool refreshed(const std::function<bool()>& done)
    {
        return ui_test::wait_until([&] {
            frame.do_on_timer();
            return done();
        });
    }
};

struct OwnList : ::testing::Test, OwnListScreen {};

TEST_F(OwnList, ARefreshWaitsForItsAnswerAndKeepsThePagedRowsAndTheSelectedWaybill)
{
    frame.search({});
    ASSERT_EQ(frame.msg_list().size(), 50u);
    page_in_all();
    grid().setCurrentIndex(grid().model()->index(55, 0));
    ASSERT_EQ(current_id(), 1005);

    const int searches = server.searches();
    server.hold();
    server.publish();
    frame.refresh();
    ASSERT_TRUE(ui_test::wait_until([&] { return server.searches() == searches + 1; }));
    frame.refresh();
    frame.do_on_timer();
    ui_test::wait_until([] { return false; }, 200);
    EXPECT_EQ(server.searches(), searches + 1) << "no refresh while one waits";
    EXPECT_EQ(frame.msg_list().size(), 60u);

    server.release();
    ASSERT_TRUE(refreshed([&] { return frame.msg_list().size() == 61; }));
    EXPECT_EQ(first_id(), 1061);
    EXPECT_EQ(frame.msg_list().back()->id(), 1001);
    EXPECT_EQ(current_id(), 1005) << "the selection follows the waybill, not the row";
    EXPECT_EQ(grid().currentIndex().row(), 56);
    EXPECT_EQ(label("Label_count"), "耗时0.013秒， 共61条");

    frame.refresh();
    EXPECT_TRUE(ui_test::wait_until([&] { return server.searches() == searches + 2; })) << "the next goes out";
}

// A refresh that waited through an outage and was given up is never sent once the line is back:
// the list would not take its answer.
TEST_F(OwnList, ARefreshGivenUpDuringAnOutageNeverGoesOut)
{
    frame.search({});
    ASSERT_EQ(frame.msg_list().size(), 50u);
    test_support::AdvancedClock clock;
    server.cut();
    ASSERT_TRUE(ui_test::wait_until([&] { return !station.dm().client().connected(); }));
    const int searches = server.searches();
    frame.refresh();
    clock.advance_s(ui::TFrame_search_msg::refresh_timeout_ms / 1000 + 1);
    frame.do_on_timer();
    EXPECT_EQ(label("Label_state"), "查询超时，显示的是上次的结果");

    ASSERT_TRUE(ui_test::line_back_up(station.dm().client()));
    server.publish();
    frame.refresh();
    ASSERT_TRUE(refreshed([&] { return first_id() == 1061; }));
    EXPECT_EQ(server.searches(), searches + 1) << "only the refresh the list waited for went out";
}

// A search without an answer leaves the list as it was and says so; an answer that comes
// after the frame gave up is not taken in.
TEST(OwnListFailure, ASearchOrRefreshWithoutAnswerKeepsTheList)
{
    struct Case {
        const char* name;
        std::function<void(OwnListScreen&)> fail;
    };
    const Case cases[] = {
        {"a new search",
         [](OwnListScreen& t) {
             // The wait ends once its request is out, so it ends unanswered rather than unsent.
             const int searches = t.server.searches();
             test_support::SteppedClock clock(1000, [&] { return t.server.searches() > searches; });
             t.frame.search({"", "", "", "", "", "钢材"});
         }},
        {"a refresh",
         [](OwnListScreen& t) {
             test_support::SteppedClock clock(1000);
             t.frame.refresh();
             for (int i = 0; i <= ui::TFrame_search_msg::refresh_timeout_ms / 1000; ++i)
                 platform::process_messages();
             t.frame.do_on_timer();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnListScreen t;
        t.frame.search({});
        ASSERT_EQ(t.frame.msg_list().size(), 50u);
        t.server.hold();
        t.server.publish();
        c.fail(t);
        EXPECT_EQ(t.frame.msg_list().size(), 50u);
        EXPECT_EQ(t.first_id(), 1060);
        EXPECT_EQ(t.label("Label_state"), "查询超时，显示的是上次的结果");
        EXPECT_EQ(t.label("Label1"), "查询") << "the criteria of the list shown";
        ui_test::screenshot(t.frame, "own_waybills_timed_out");

        t.server.release();
        ui_test::wait_until(
            [&] {
                t.frame.do_on_timer();
                return false;
            },
            200);
        EXPECT_EQ(t.first_id(), 1060) << "a late answer is not taken in";

        t.frame.refresh();
        EXPECT_TRUE(t.refreshed([&] { return t.first_id() == 1061; }));
        EXPECT_EQ(t.first_id(), 1061);
        EXPECT_EQ(t.label("Label_state"), "");
    }
}

} // namespace
