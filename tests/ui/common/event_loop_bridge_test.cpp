#include "station.h"

#include "platform/event_hook.h"
#include "protocol/client.h"
#include "ui/common/event_loop_bridge.h"
#include "widgets.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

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

// A pass of a wait runs timers but handles no click; the click comes once it is handed out.
TEST(EventLoopBridge, AWaitHandlesNoInputAndHandsItOutAfter)
{
    QPushButton button(QStringLiteral("按钮"));
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);

    ui_test::post_click(button, button.rect().center());
    platform::process_messages();
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(ticks, 0);

    ui::deliver_held_input();
    EXPECT_EQ(clicks, 1);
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
    platform::process_messages();
    EXPECT_EQ(result, QDialog::Accepted);
}

} // namespace
