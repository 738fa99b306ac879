// The main window over a bad line: the real window logs in to the local server through a relay,
// then the program measures the longest stall of its event loop with a good line and with the
// server gone, and how long after the line comes back the client is logged in again, with and
// without a dialog open.
//   line_probe [seconds]          (each phase; default 20; goals: a stall under 100 ms and at most
//                                  twice the good line's, logged in again within 2 s)
#include "datamodule/tdm.h"
#include "line_relay.h"
#include "login_typist.h"
#include "poll_until.h"
#include "seeded_server.h"
#include "ui/common/event_loop_bridge.h"
#include "ui/common/look.h"
#include "ui/main/frm_main.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int probe_interval_ms = 5;

// Runs the event loop for ms milliseconds and returns the longest gap between two passes of a
// short timer, less its interval: the longest time the window could not react.
qint64 longest_stall_ms(int ms)
{
    QEventLoop loop;
    QElapsedTimer since_last;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &loop,
                     [&] { longest = std::max(longest, since_last.restart() - probe_interval_ms); });
    since_last.start();
    probe.start(probe_interval_ms);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return longest;
}

// Runs the event loop until done holds and returns the milliseconds it took; -1 past 30 s.
qint64 ms_until(const std::function<bool()>& done)
{
    QElapsedTimer took;
    took.start();
    const bool held = test_support::poll_until(done, std::chrono::seconds(30),
                                               [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    return held ? took.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int phase_ms = (argc > 1 ? std::stoi(argv[1]) : 20) * 1000;
    ui::apply_look(app);
    ui::EventLoopBridge bridge;
    test_support::SeededServer server;
    test_support::LineRelay relay(server.port());
    QTemporaryDir documents;
    datamodule::TDMSetup setup;
    setup.documents_path = documents.path().toStdString();
    setup.server_host = "127.0.0.1";
    datamodule::TDM dm(setup);
    protocol::TClient& client = dm.client();
    client.set_port(relay.port());

    ui::TFrm_main window(dm);
    QTimer typist;
    log_in_when_asked(typist, "sh01", "sh01pass");
    window.show();
    if (ms_until([&] { return client.logined() && client.line_up(); }) < 0) {
        std::fprintf(stderr, "not logged in\n");
        return 1;
    }
    longest_stall_ms(3000); // the first feed loads settle

    const qint64 good = longest_stall_ms(phase_ms);
    relay.cut();
    const qint64 outage = longest_stall_ms(phase_ms);
    relay.restore();
    const qint64 back = ms_until([&] { return client.line_up(); });

    relay.cut();
    longest_stall_ms(3000);
    qint64 back_behind_dialog = -1;
    QDialog dialog(&window);
    QTimer::singleShot(0, &dialog, [&] {
        relay.restore();
        back_behind_dialog = ms_until([&] { return client.line_up(); });
        dialog.accept();
    });
    dialog.exec();

    std::printf("longest stall of the event loop over %d s: good line %lld ms, server gone %lld ms\n", phase_ms / 1000,
                static_cast<long long>(good), static_cast<long long>(outage));
    std::printf("logged in again after the line came back: %lld ms, with a dialog open %lld ms\n",
                static_cast<long long>(back), static_cast<long long>(back_behind_dialog));
    return 0;
}
