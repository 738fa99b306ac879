#pragma once

#include "ui/main/frm_login.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

// Watches with typist for the login dialog and, once it is shown, logs in as user with
// password; the probe then shows the window that opens the dialog.
inline void log_in_when_asked(QTimer& typist, const QString& user, const QString& password)
{
    QObject::connect(&typist, &QTimer::timeout, &typist, [&typist, user, password] {
        auto* login = qobject_cast<ui::TFrm_login*>(QApplication::activeModalWidget());
        if (!login || !login->isVisible())
            return;
        typist.stop();
        login->findChild<QLineEdit*>("Edit1")->setText(user);
        login->findChild<QLineEdit*>("Edit2")->setText(password);
        login->findChild<QPushButton*>("Button1")->click();
    });
    typist.start(10);
}
