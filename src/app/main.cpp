// The desktop client: the look, the bridge between the core's waits and Qt's event loop,
// the data module and the main window, which logs in on its first tick.
#include "app/client_program.h"
#include "platform/no_core_dumps.h"
#include "platform/paths.h"
#include "ui/main/frm_main.h"
#include "updater/program_lock.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::forbid_core_dumps();
    // Before any thread or other program is started: the lock an updater handed over must reach
    // no program this one starts, nor be named to one.
    updater::hold_program_lock(platform::own_executable_path());
    QApplication app(argc, argv);
    app::ClientProgram program(app);
    if (!program.may_run())
        return 0;
    program.main_window().showMaximized();
    return app.exec();
}
