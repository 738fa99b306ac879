/*
 * Tests the busy prompt TFrm_progress: hiding it before any show leaves it hidden, a second
 * show_progress only replaces the label text, close() does not hide it, and hide_progress does.
 */
#include "ui/main/frm_busy_prompt.h"
#include "widgets.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(ProgressTest, SecondShowOnlyChangesTheTextAndTheUserCannotCloseIt)
{
    ui::TFrm_progress prompt;
    prompt.hide_progress();
    EXPECT_FALSE(prompt.isVisible());

    prompt.show_progress("成功登陆......");
    prompt.show_progress("second");
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(ui_test::child<QLabel>(&prompt, "Label_msg")->text(), "second");

    prompt.close();
    EXPECT_TRUE(prompt.isVisible());
    prompt.hide_progress();
    EXPECT_FALSE(prompt.isVisible());
}

} // namespace
