// The CPU a logged-in client spends while nothing happens: the real main window logs in to
// a running waybill-testserver through its login dialog, then the program measures its own
// CPU time (all threads) over the given seconds and prints it as a share of one core, with how
// often its threads woke up (went to sleep and were woken) a second.
//   idle_probe <port> <seconds> <user> <password>
#include "datamodule/tdm.h"
#include "login_typist.h"
#include "ui/common/event_loop_bridge.h"
#include "ui/common/look.h"
#include "ui/main/frm_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace {

struct Usage {
    double cpu_seconds = 0;
    long wakeups = 0;
};

Usage usage_now()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: idle_probe <port> <seconds> <user> <password>\n");
        return 2;
    }
    ui::apply_look(app);
    ui::EventLoopBridge bridge;
    QTemporaryDir documents;
    datamodule::TDMSetup setup;
    setup.documents_path = documents.path().toStdString();
    setup.server_host = "127.0.0.1";
    datamodule::TDM dm(setup);
    dm.client().set_port(std::stoi(argv[1]));
    const int seconds = std::stoi(argv[2]);

    ui::TFrm_main main_window(dm);
    QTimer typist;
    log_in_when_asked(typist, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));

    // Measuring starts once the first feed load is in and the window has settled.
    Usage start;
    QElapsedTimer wall;
    QTimer::singleShot(3000, &app, [&] {
        if (!dm.client().logined()) {
            std::fprintf(stderr, "not logged in\n");
            app.exit(1);
            return;
        }
        start = usage_now();
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, [&] {
            const Usage end = usage_now();
            const double cpu = end.cpu_seconds - start.cpu_seconds;
            const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
            std::printf("idle for %.1f s: %.3f s of CPU, %.2f%% of one core, %.1f wake-ups a second\n", elapsed, cpu,
                        100.0 * cpu / elapsed, static_cast<double>(end.wakeups - start.wakeups) / elapsed);
            app.quit();
        });
    });
    main_window.show();
    return app.exec();
}
