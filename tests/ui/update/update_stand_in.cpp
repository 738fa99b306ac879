// A stand-in for the client in the end-to-end update test: a program built from the client's
// own update code, once as the old build and once as the new one. Each run starts as the client
// does, holding its program, checks for an update, answering every question with its default
// (OK), and adds one line to runs.txt next to itself: its version, its arguments and the last
// message it showed.
#include "platform/paths.h"
#include "ui/common/message_box.h"
#include "ui/update/running_copy.h"
#include "ui/update/updater_file.h"
#include "ui/update/upgrade.h"
#include "updater/program_lock.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    updater::hold_program_lock(platform::own_executable_path());
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ui::ScriptedMessageBoxes boxes;

    ui::UpgradeSettings settings;
    settings.program_path = platform::own_executable_path();
    settings.base_url = std::getenv("STAND_IN_UPDATE_URL");
    settings.public_key = std::getenv("STAND_IN_PUBLIC_KEY");
    settings.terminate = [] { QCoreApplication::quit(); };
    settings.client_version = STAND_IN_VERSION;
    QTimer::singleShot(0, &app, [&] {
        if (ui::start_as_running_copy(settings.program_path))
            ui::check_upgrade(settings);
        QCoreApplication::quit();
    });
    app.exec();

    std::ofstream runs(ui::folder_of(settings.program_path) + "runs.txt", std::ios::app);
    runs << STAND_IN_VERSION << '|';
    for (int i = 1; i < argc; ++i)
        runs << (i > 1 ? " " : "") << argv[i];
    runs << '|' << boxes.last_text().toStdString() << '\n';
    return 0;
}
