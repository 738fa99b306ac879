// The client's start, as main() runs it, up to the login dialog of the first tick; the
// program ends as soon as the dialog is on the screen, by cancelling it as a user would.
#include "datamodule/tdm.h"
#include "ui/common/event_loop_bridge.h"
#include "ui/common/keychain_credential_store.h"
#include "ui/common/look.h"
#include "ui/main/frm_login.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_progress.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ui::apply_look(app);
    QApplication::setApplicationName(QString::fromUtf8(ui::TFrm_main::title));
    ui::EventLoopBridge bridge;

    ui::KeychainCredentialStore credentials;
    ui::TFrm_progress progress;
    datamodule::TDMSetup setup;
    setup.credentials = &credentials;
    setup.progress = &progress;
    datamodule::TDM dm(setup);

    ui::TFrm_main main_window(dm);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        if (auto* login = qobject_cast<ui::TFrm_login*>(QApplication::activeModalWidget()); login && login->isVisible())
            login->reject();
    });
    watch.start(1);
    main_window.showMaximized();
    return app.exec();
}
