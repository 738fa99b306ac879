/*
 * Tests the message-box helpers in two ways. With a ui::ScriptedMessageBoxes in scope, each box is
 * recorded (caption, flags, text) and answered from a queue of scripted answers in order, falling
 * back to the box's default button once the queue is empty. Without one, a real QMessageBox opens,
 * and ui_test::when_modal_shown gets it as a widget and clicks one of its buttons. The real-box
 * tests check that Qt's standard buttons map back to the ui::button values, that the default of a
 * yes/no box is No, and that the buttons read in Chinese.
 */
#include "ui/common/message_box.h"

#include "widgets.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The one scripted answer (cancel) is taken by the first confirm, and the next two calls find the
// queue empty and get their box's default. The four calls leave four entries in call order, so
// index 2 is the yes/no box with caption 提示 and index 3 is the information box.
TEST(MessageBoxes, ScriptedAnswersAreTakenInOrderThenTheDefaultButton)
{
    ui::ScriptedMessageBoxes boxes;
    boxes.answer(ui::button::cancel);
    EXPECT_FALSE(ui::confirm(QStringLiteral("删除吗？")));
    EXPECT_TRUE(ui::confirm(QStringLiteral("再删除吗？")));               // OK is the default
    EXPECT_FALSE(ui::ask_yes_no(QStringLiteral("你是否确定“出发确认”"))); // No is the default
    ui::show_info(QStringLiteral("成功"));

    ASSERT_EQ(boxes.shown().size(), 4u);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("确认"));
    EXPECT_EQ(boxes.shown()[2].caption, QStringLiteral("提示"));
    EXPECT_EQ(boxes.shown()[3].flags, ui::mb::ok | ui::mb::icon_information);
    EXPECT_EQ(boxes.last_text(), QStringLiteral("成功"));
}

// The real box, answered by a click: its buttons map back to the caller's values.
TEST(MessageBoxes, RealBoxReportsTheButtonPressed)
{
    // Each case pairs the flags passed to msg_box with the standard button the handler clicks and
    // the ui::button value that msg_box must then return.
    struct Case {
        unsigned flags;
        QMessageBox::StandardButton click;
        int expected;
    };
    const Case cases[] = {
        {ui::mb::ok_cancel, QMessageBox::Cancel, ui::button::cancel},
        {ui::mb::yes_no | ui::mb::default_button2, QMessageBox::Yes, ui::button::yes},
        {ui::mb::ok, QMessageBox::Ok, ui::button::ok},
    };
    // The handler is set again on each pass, before msg_box opens its box. The second case clicks
    // Yes on a box whose flags carry default_button2, so the result comes from the click, not from
    // a default.
    for (const auto& c : cases) {
        QString shown_text;
        ui_test::when_modal_shown([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shown_text = box->text();
            box->button(c.click)->click();
        });
        EXPECT_EQ(ui::msg_box(QStringLiteral("提示"), QStringLiteral("文本"), c.flags), c.expected);
        EXPECT_EQ(shown_text, QStringLiteral("文本"));
    }
}

// A button's text as the user reads it, without the marker of its keyboard shortcut: "是(&Y)"
// reads "是".
QString read_text(const QAbstractButton* button)
{
    // The first alternative removes a trailing "(&X)" group with any one character inside it.
    // Otherwise every lone '&' is removed. For example, "是(&Y)" gives "是" and "&Yes" gives "Yes".
    return button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$|&")));
}

// The test main loads Qt's Chinese texts as the program does.
TEST(MessageBoxes, StandardButtonsReadInChinese)
{
    // Each box gets its own handler, set just before the call that opens it, and both handlers
    // append to the same list. The expected order is therefore Yes and No from the question box,
    // then OK from the information box.
    QStringList texts;
    ui_test::when_modal_shown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        texts << read_text(box->button(QMessageBox::Yes)) << read_text(box->button(QMessageBox::No));
        ui_test::screenshot(*box, "question_box");
        box->button(QMessageBox::No)->click();
    });
    ui::ask_yes_no(QStringLiteral("你是否确定“出发确认”"));
    ui_test::when_modal_shown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        texts << read_text(box->button(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    ui::show_info(QStringLiteral("成功"));
    EXPECT_EQ(texts, (QStringList{"是", "否", "确定"}));
}

// The handler clicks whatever the box holds as its default and records which standard button that
// is. ask_yes_no then returning false confirms that the default maps to No.
TEST(MessageBoxes, RealYesNoBoxDefaultsToNo)
{
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    ui_test::when_modal_shown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        default_button = box->standardButton(box->defaultButton());
        box->defaultButton()->click();
    });
    EXPECT_FALSE(ui::ask_yes_no(QStringLiteral("你是否确定“收件确认”")));
    EXPECT_EQ(default_button, QMessageBox::No);
}

} // namespace
