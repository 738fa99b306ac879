// The yardstick of the client's start-up: a bare QApplication that shows an empty dialog and
// ends as soon as it is on the screen.
#include <QApplication>
#include <QDialog>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.show();
    QTimer::singleShot(0, &app, [&] { dialog.close(); });
    return app.exec();
}
