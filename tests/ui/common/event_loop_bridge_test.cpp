#include "station.h"

#include "platform/event_hook.h"
#include "protocol/client.h"
#include "ui/common/actions_off.h"
#include "ui/common/event_loop_bridge.h"
#include "widgets.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The core's blocking login only sees its answer when the bridge runs the socket thread's
// hand-overs from inside Qt's event loop.
TEST(EventLoopBridge, BlockingLoginCompletesThroughQtsEventLoop)
{
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    station.login("sh01", "sh01pass");
    EXPECT_TRUE(station.dm().client().logined());
}

// A widget that notes the user's acting input that reaches it.
class Probe : public QWidget {
public:
    std::vector<QEvent::Type> got;

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::KeyPress: got.push_back(event->type()); break;
        default: break;
        }
        return QWidget::event(event);
    }
};

QPoint centre(const QWidget& w)
{
    return w.rect().center();
}

void post_mouse(QWidget& w, QEvent::Type type)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(
        &w, new QMouseEvent(type, centre(w), w.mapToGlobal(centre(w)), Qt::LeftButton, held, Qt::NoModifier));
}

void post_key(QWidget& w, Qt::Key key, const QString& text)
{
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// A wait of the core with `during` done while it runs, as a user acts on the screen then.
void wait_with(const std::function<void()>& during)
{
    const platform::WaitScope wait;
    during();
    platform::process_messages();
    platform::process_messages();
}

// Acting input made during a wait is dropped: it reaches nothing, neither in the wait nor after
// it. The same input made outside a wait acts.
TEST(EventLoopBridge, InputActingDuringAWaitActsOnNothing)
{
    struct Case {
        const char* name;
        std::function<void(Probe&)> act;
    };
    const Case cases[] = {
        {"click", [](Probe& p) { ui_test::post_click(p, centre(p)); }},
        {"double-click", [](Probe& p) { ui_test::post_double_click(p, centre(p)); }},
        {"wheel",
         [](Probe& p) {
             QCoreApplication::postEvent(&p, new QWheelEvent(centre(p), p.mapToGlobal(centre(p)), {}, {0, 120},
                                                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
         }},
        {"context menu",
         [](Probe& p) {
             QCoreApplication::postEvent(
                 &p, new QContextMenuEvent(QContextMenuEvent::Mouse, centre(p), p.mapToGlobal(centre(p))));
         }},
        {"Return", [](Probe& p) { post_key(p, Qt::Key_Return, QStringLiteral("\r")); }},
        {"a letter, not into a text field", [](Probe& p) { post_key(p, Qt::Key_A, QStringLiteral("a")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        probe.resize(100, 40);
        probe.show();
        wait_with([&] { c.act(probe); });
        QCoreApplication::processEvents();
        EXPECT_TRUE(probe.got.empty());

        c.act(probe);
        QCoreApplication::processEvents();
        EXPECT_FALSE(probe.got.empty());
    }
}

// The window system makes a double-click of a press after the wait and the one dropped in it:
// only the press made after the wait counts.
TEST(EventLoopBridge, APressAfterTheWaitIsNoDoubleClickWithOneDroppedInIt)
{
    Probe probe;
    probe.show();
    wait_with([&] { ui_test::post_click(probe, centre(probe)); });
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        post_mouse(probe, type);
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.got, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
}

// Text typed into the focused field during a wait reaches it after the wait, in order; a
// Return typed with it activates nothing.
TEST(EventLoopBridge, TextTypedDuringAWaitArrivesAfterItInOrder)
{
    QLineEdit edit;
    edit.show();
    int returns = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++returns; });
    wait_with([&] {
        post_key(edit, Qt::Key_A, QStringLiteral("a"));
        post_key(edit, Qt::Key_Return, QStringLiteral("\r"));
        post_key(edit, Qt::Key_B, QStringLiteral("b"));
        platform::process_messages();
        EXPECT_EQ(edit.text(), "") << "typed inside the wait";
        post_key(edit, Qt::Key_C, QStringLiteral("c"));
    });
    post_key(edit, Qt::Key_D, QStringLiteral("d"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "abcd");
    EXPECT_EQ(returns, 0);
}

// A dialog that a timer opens during a wait runs its own loop, in which the user can answer it.
TEST(EventLoopBridge, ADialogOpenedDuringAWaitTakesItsInput)
{
    int result = -1;
    QTimer::singleShot(0, [&] {
        QDialog dialog;
        QPushButton ok(QStringLiteral("确定"), &dialog);
        QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        ui_test::when_modal_shown([&](QWidget*) { ui_test::post_click(ok, ok.rect().center()); });
        result = dialog.exec();
    });
    wait_with([] {});
    EXPECT_EQ(result, QDialog::Accepted);
}

// The cursor says busy from the outermost wait's begin to its end.
TEST(EventLoopBridge, TheCursorSaysBusyWhileAWaitRuns)
{
    auto busy = [] {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    ASSERT_FALSE(busy());
    {
        const platform::WaitScope outer;
        EXPECT_TRUE(busy());
        {
            const platform::WaitScope inner;
        }
        EXPECT_TRUE(busy()) << "after a nested wait";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A guard's buttons are off while a wait runs within its life and come back as they were:
// a button that the handler turned off after its wait stays off, one that was off stays off.
TEST(EventLoopBridge, AGuardTurnsBackOnExactlyWhatItTurnedOff)
{
    QWidget window;
    QPushButton retry(&window);
    QPushButton save(&window);
    QPushButton never(&window);
    never.setEnabled(false);
    {
        const ui::ActionsOff off(window);
        EXPECT_TRUE(save.isEnabled()) << "before any wait";
        {
            const platform::WaitScope wait;
            EXPECT_FALSE(retry.isEnabled());
            EXPECT_FALSE(save.isEnabled());
            {
                const platform::WaitScope nested;
            }
            EXPECT_FALSE(save.isEnabled()) << "after a nested wait";
        }
        EXPECT_TRUE(save.isEnabled());
        retry.setEnabled(false); // what the handler decides once its answer is in
        {
            const platform::WaitScope next;
            EXPECT_FALSE(save.isEnabled());
        }
    }
    EXPECT_FALSE(retry.isEnabled());
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(never.isEnabled());
}

} // namespace
