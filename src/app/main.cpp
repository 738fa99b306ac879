// The desktop client: the look, the bridge between the core's waits and Qt's event loop,
// the data module and the main window, which logs in on its first tick.
#include "datamodule/tdm.h"
#include "ui/common/event_loop_bridge.h"
#include "ui/common/keychain_credential_store.h"
#include "ui/common/look.h"
#include "ui/main/frm_main.h"
#include "ui/main/frm_progress.h"

#include <QApplication>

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

    // The window borrows the data module, so it goes first.
    ui::TFrm_main main_window(dm);
    main_window.showMaximized();
    return app.exec();
}
