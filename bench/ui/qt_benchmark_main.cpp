// The main of the screen benchmarks: a QApplication on the offscreen platform (unless the
// caller chose another), the program's look and the event-loop bridge, then the benchmarks.
#include "ui/common/event_loop_bridge.h"
#include "ui/common/look.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::apply_look(app);
    ui::EventLoopBridge bridge;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
