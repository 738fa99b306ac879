// The client's start, as main() runs it, up to the login dialog of the first tick; the
// program ends as soon as the dialog is on the screen, by cancelling it as a user would.
#include "app/client_program.h"
#include "ui/main/frm_login.h"
#include "ui/main/frm_main.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app::ClientProgram program(app);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [] {
        if (auto* login = qobject_cast<ui::TFrm_login*>(QApplication::activeModalWidget()); login && login->isVisible())
            login->reject();
    });
    watch.start(1);
    program.main_window().showMaximized();
    return app.exec();
}
