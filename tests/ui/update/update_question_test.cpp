// The question before an update, as the user sees it, whatever the version file holds.
#include "widgets.h"

#include "ui/update/update_question.h"
#include "update/version_file.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// What the question showed before it was answered.
struct Shown {
    QRect frame;
    QRect screen;
    QString changes;
    // Stays -1 unless the dialog was answered; the test expects 0, the horizontal scroll bar's
    // maximum when no line overflows sideways.
    int sideways = -1;
};

// Answers the next question with `button` once it is up, noting what it showed.
void answer_when_shown(QDialogButtonBox::StandardButton button, Shown& shown, const QString& picture)
{
    // shown is captured by reference and is read only after confirm_upgrade returns, by which time
    // the dialog has been answered.
    ui_test::when_modal_shown([&shown, button, picture](QWidget* dialog) {
        auto* area = ui_test::child<QPlainTextEdit>(dialog, QStringLiteral("changes"));
        // Recorded before the click, so the geometry and text are what the user saw.
        shown = {dialog->frameGeometry(), dialog->screen()->availableGeometry(), area->toPlainText(),
                 area->horizontalScrollBar()->maximum()};
        if (!picture.isEmpty())
            ui_test::screenshot(*dialog, picture);
        // Clicking the standard button ends the dialog, so confirm_upgrade returns.
        dialog->findChild<QDialogButtonBox*>()->button(button)->click();
    });
}

TEST(UpdateQuestion, ChangesOfAnySizeLeaveTheQuestionAndItsButtonsOnTheScreen)
{
    QString many_lines;
    // 5000 lines, each ending in CRLF, far taller than a screen.
    for (int i = 1; i <= 5000; ++i)
        many_lines += QStringLiteral("第%1项更改: 修复登录\r\n").arg(i);
    // A single line of 65000 characters with no space at which to break it.
    const QString long_line(65000, QLatin1Char('x'));
    // Markup that must appear as typed, not rendered as a link or large text.
    const QString markup = QStringLiteral("<a href=\"http://example.invalid/\">点这里</a><font size=7>紧急</font>");
    struct Case {
        const char* what;
        QString changes;
        QString picture;
    } cases[] = {
        {"5,000 lines", many_lines, QStringLiteral("update_question")},
        {"one line of 65,000 characters", long_line + QStringLiteral("\r\n"),
         QStringLiteral("update_question_long_line")},
        {"markup, shown as typed", markup + QStringLiteral("\r\n"), {}},
    };
    // Each case runs once with OK and once with Cancel, six runs in all; only the OK runs take a
    // screenshot, and only when the case names one.
    for (const auto& c : cases)
        for (const auto& [button, answer] :
             {std::pair{QDialogButtonBox::Ok, true}, {QDialogButtonBox::Cancel, false}}) {
            SCOPED_TRACE(std::string(c.what) + (answer ? ", OK" : ", cancel"));
            // A version line followed by the changes, as the version file holds them.
            const auto offered =
                update::parse_version_file((QStringLiteral("2026-12-13\r\n") + c.changes).toStdString());
            Shown shown;
            // Armed before confirm_upgrade, whose modal loop lets the timer fire.
            answer_when_shown(button, shown, answer ? c.picture : QString());

            EXPECT_EQ(ui::confirm_upgrade("2017-05-25", offered), answer);

            // The whole frame, border included, must lie within the screen's available area.
            EXPECT_TRUE(shown.screen.contains(shown.frame))
                << shown.frame.width() << " x " << shown.frame.height() << " px";
            EXPECT_EQ(shown.changes,
                      QString(c.changes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).chopped(1));
            EXPECT_EQ(shown.sideways, 0) << "a long line wraps";
        }
}

} // namespace
