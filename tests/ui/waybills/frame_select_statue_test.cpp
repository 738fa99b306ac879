/*
 * Tests the status filter frame, a row of check boxes whose chosen states the frame joins into
 * text that v() reads back. A helper presses a box by object name. Each case lists the clicks in
 * order, the expected text, and whether CheckBox6 ends checked. Because each click counts as a
 * change, the change count must equal the number of clicks. A second test checks that two boxes
 * stay hidden, and that set_value checks boxes without changing v() or reporting a change.
 */
#include "ui/waybills/frame_select_statue.h"
#include "widgets.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

void click(ui::TFrame_select_statue& frame, const char* box)
{
    // A real mouse click, so the box's toggle and the frame's change callback both run.
    QTest::mouseClick(ui_test::child<QCheckBox>(&frame, box), Qt::LeftButton);
}

// One scripted run: a name for failure output, the boxes clicked in order, the text v() should
// give, and the state CheckBox6 should end in.
struct FilterCase {
    const char* what;
    std::vector<const char*> clicks;
    QString expected;
    bool all_checked;
};

TEST(StatusFilter, TextAfterClicks)
{
    // CheckBox6 is 全部. Checking it gives that word alone, and unchecking another box after it
    // lists the remaining states, including states that no visible box shows.
    const FilterCase cases[] = {
        {"nothing", {}, "", false},
        {"全部", {"CheckBox6"}, "全部", true},
        {"全部, then one visible box off",
         {"CheckBox6", "CheckBox4"},
         "待同意中转;已同意中转;已派件;已到达;已成交;已收件",
         false},
        {"the five visible states one by one, in screen order",
         {"CheckBox7", "CheckBox8", "CheckBox4", "CheckBox5", "CheckBox3"},
         "已派件;已出发;已到达;已成交;已收件",
         false},
        {"全部 on and off again", {"CheckBox6", "CheckBox6"}, "", false},
    };
    for (const auto& c : cases) {
        // Each case builds a new frame, so no box stays checked from the case before.
        ui::TFrame_select_statue frame;
        frame.show();
        int changes = 0;
        frame.set_on_change([&] { ++changes; });
        for (const char* box : c.clicks)
            click(frame, box);
        // The text is compared after all clicks, so it reflects the end state and not each step.
        EXPECT_EQ(frame.v(), c.expected) << c.what;
        EXPECT_EQ(ui_test::child<QCheckBox>(&frame, "CheckBox6")->isChecked(), c.all_checked) << c.what;
        EXPECT_EQ(changes, static_cast<int>(c.clicks.size())) << c.what;
    }
}

TEST(StatusFilter, HiddenBoxesAndSetValue)
{
    ui::TFrame_select_statue frame;
    frame.show();
    // CheckBox1 and CheckBox2 stay hidden even when the frame is shown.
    EXPECT_FALSE(ui_test::child<QCheckBox>(&frame, "CheckBox1")->isVisible());
    EXPECT_FALSE(ui_test::child<QCheckBox>(&frame, "CheckBox2")->isVisible());

    int changes = 0;
    frame.set_on_change([&] { ++changes; });
    frame.set_value("已出发;已收件");
    EXPECT_TRUE(ui_test::child<QCheckBox>(&frame, "CheckBox4")->isChecked());
    EXPECT_TRUE(ui_test::child<QCheckBox>(&frame, "CheckBox8")->isChecked());
    EXPECT_FALSE(ui_test::child<QCheckBox>(&frame, "CheckBox3")->isChecked());
    // v() keeps the text it had before set_value, so "" is expected even with boxes checked.
    EXPECT_EQ(frame.v(), "") << "set_value leaves the text as it was";
    EXPECT_EQ(changes, 0);

    frame.set_value("全部");
    for (const char* box : {"CheckBox1", "CheckBox3", "CheckBox6", "CheckBox8"})
        EXPECT_TRUE(ui_test::child<QCheckBox>(&frame, box)->isChecked()) << box;
}

} // namespace
