// The main of every UI test program: a QApplication on the offscreen platform (unless the
// caller chose another), the program's look and Qt's Chinese texts and the event-loop bridge,
// then the tests. The time zone is the caller's (TZ), so that the same tests can run in the
// users' zone too.
#include "ui/common/event_loop_bridge.h"
#include "ui/common/look.h"
#include "ui/common/qt_translation.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ui::apply_look(app);
    ui::install_qt_translation(app);
    ui::EventLoopBridge bridge;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
