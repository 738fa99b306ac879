/*
 * Exercises the search criteria bar. It has three place combo boxes chained province, city and
 * county, a waybill number edit, a keyword edit, and two buttons that call back into the host
 * given to attach. The fixture only looks up children by object name. The tests check how each
 * list follows the box above it, that the lists are wide enough for the longest names, that
 * get_param trims the text and reset clears everything but the number, and that the search button
 * allows no second search while one waits and refuses keywords that GBK cannot encode.
 */
#include "platform/event_hook.h"
#include "ui/common/message_box.h"
#include "ui/waybills/frame_search_param.h"
#include "widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SearchParamBar : ::testing::Test {
    ui::TFrame_search_param frame;
    QComboBox& box(const char* name) { return *ui_test::child<QComboBox>(&frame, name); }
    QLineEdit& edit(const char* name) { return *ui_test::child<QLineEdit>(&frame, name); }
};

TEST_F(SearchParamBar, PlaceListsFollowTheBoxAbove)
{
    // The province box lists 31 names and starts with none chosen.
    EXPECT_EQ(box("ComboBox1").count(), 31);
    EXPECT_EQ(box("ComboBox1").currentText(), "");

    box("ComboBox1").setCurrentText("江苏省");
    EXPECT_GT(box("ComboBox2").findText("南京市"), -1);
    // Choosing a province fills only the city box. The county box stays empty until a city is
    // chosen.
    EXPECT_EQ(box("ComboBox3").count(), 0) << "the county list waits for a city";

    box("ComboBox2").setCurrentText("南京市");
    EXPECT_GT(box("ComboBox3").findText("鼓楼区"), -1);

    // A province name that is not in the directory empties the city list but leaves the county
    // list as it was.
    box("ComboBox1").setCurrentText("不存在省");
    EXPECT_EQ(box("ComboBox2").count(), 0);
    EXPECT_GT(box("ComboBox3").count(), 0) << "the county list stays until a city is chosen";
}

// The boxes are narrow; their lists must still show every name whole.
TEST_F(SearchParamBar, DropDownListsShowTheLongestNamesWhole)
{
    // A bar 34 pixels high keeps the boxes at their narrow layout size.
    frame.resize(1024, 34);
    frame.show();
    // Choosing this province fills ComboBox2 with its cities, so both lists hold long names.
    box("ComboBox1").setCurrentText("新疆维吾尔自治区");
    for (const char* name : {"ComboBox1", "ComboBox2"}) {
        SCOPED_TRACE(name);
        auto& b = box(name);
        b.showPopup();
        auto* list = b.view();
        // The popup can appear asynchronously, so its width is measured only after it becomes
        // visible.
        ASSERT_TRUE(ui_test::wait_until([&] { return list->isVisible(); }));
        int widest = 0;
        // The widest item is measured in the list's own font, which is the font the popup draws
        // with.
        for (int i = 0; i < b.count(); ++i)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(b.itemText(i)));
        EXPECT_GE(list->viewport()->width(), widest);
        ui_test::screenshot(*list->window(), QStringLiteral("search_param_%1_list").arg(name));
        // Each popup is closed before the next box opens its own.
        b.hidePopup();
    }
}

TEST_F(SearchParamBar, GetParamTrimsAndResetKeepsTheNumber)
{
    // Edit2 is the waybill number, typed key by key with spaces on both sides.
    QTest::keyClicks(&edit("Edit2"), " 123 ");
    box("ComboBox1").setCurrentText(" 江苏省");
    box("ComboBox2").setCurrentText("南京市 ");
    box("ComboBox3").setCurrentText("某县");
    edit("Edit1").setText("  钢材 电子  ");
    ui::SearchParam p = frame.get_param();
    EXPECT_EQ(p.str_id, "123");
    EXPECT_EQ(p.to_1, "江苏省");
    EXPECT_EQ(p.to_2, "南京市");
    EXPECT_EQ(p.to_3, "某县") << "a typed place the directory does not hold is still given back";
    EXPECT_EQ(p.to_4, "");
    EXPECT_EQ(p.keyword, "钢材 电子");

    // The city count is taken before reset so the test can show that reset keeps the lists.
    const int cities = box("ComboBox2").count();
    frame.reset();
    p = frame.get_param();
    EXPECT_EQ(p.str_id, "123");
    EXPECT_EQ(p.to_1 + p.to_2 + p.to_3 + p.keyword, "");
    EXPECT_EQ(box("ComboBox2").count(), cities) << "the lists stay";
}

TEST_F(SearchParamBar, ButtonsCallTheHostBack)
{
    int searches = 0;
    int hides = 0;
    bool disabled_while_searching = false;
    auto* search = ui_test::child<QPushButton>(&frame, "Button1");
    // The first callback runs the search and the second hides the bar.
    frame.attach(
        [&] {
            ++searches;
            // The WaitScope stands for the search's wait, and the button is expected to be
            // disabled inside it.
            const platform::WaitScope wait; // the search's wait
            disabled_while_searching = !search->isEnabled();
        },
        [&] { ++hides; });
    frame.show();
    EXPECT_EQ(search->text(), "查询");
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::mouseClick(ui_test::child<QPushButton>(&frame, "Button2"), Qt::LeftButton);
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(disabled_while_searching);
    // The button is enabled again once the search returns.
    EXPECT_TRUE(search->isEnabled());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(ui_test::child<QPushButton>(&frame, "Button2")->text(), "隐藏查询");
}

// A press of 查询 made while the search waits does nothing, then or later: one search.
TEST_F(SearchParamBar, APressDuringTheSearchStartsNoSecondSearch)
{
    auto& search = *ui_test::child<QPushButton>(&frame, "Button1");
    int searches = 0;
    frame.attach([&] {
        ++searches;
        // The posted click arrives only when the callback processes messages, which is while the
        // search is still running.
        ui_test::post_click(search, search.rect().center());
        platform::process_messages(); // the search's wait
    });
    frame.show();
    QTest::mouseClick(&search, Qt::LeftButton);
    // Anything still queued is delivered here, so a press kept back for later would start a second
    // search now.
    QCoreApplication::processEvents();
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(search.isEnabled());
}

// Text that GBK cannot hold would reach the server as "?" and find other waybills.
TEST_F(SearchParamBar, CriteriaThatCannotBeSentAsTypedAreRefused)
{
    ui::ScriptedMessageBoxes boxes;
    int searches = 0;
    frame.attach([&] { ++searches; });
    frame.show();
    // The window must be active for the focus check below to mean anything.
    frame.activateWindow();
    ASSERT_TRUE(ui_test::wait_until([&] { return frame.isActiveWindow(); }));
    // "한" is a Hangul syllable that GBK cannot encode.
    edit("Edit1").setText(QStringLiteral("钢한"));
    QTest::mouseClick(ui_test::child<QPushButton>(&frame, "Button1"), Qt::LeftButton);
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(boxes.texts(), QStringList{"关键字中有无法发送的字符“한”，请删去后再试！"});
    // After the refusal, focus goes back to the keyword edit so the user can correct it.
    EXPECT_TRUE(edit("Edit1").hasFocus());

    edit("Edit1").setText(QStringLiteral("钢材"));
    QTest::mouseClick(ui_test::child<QPushButton>(&frame, "Button1"), Qt::LeftButton);
    EXPECT_EQ(searches, 1);
}

} // namespace
