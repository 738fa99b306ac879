// The main of every UI test program: a QApplication on the offscreen platform (unless the
// caller chose another), the program's look and the event-loop bridge, then the tests.
#include "ui/common/event_loop_bridge.h"
#include "ui/common/look.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ui::apply_look(app);
    ui::EventLoopBridge bridge;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
