#pragma once

#include "widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

namespace ui_test {

// Logs in through the next login dialog that opens, typing user and password as the user would;
// the test then does what opens the dialog.
inline void log_in_when_asked(const QString& user, const QString& password)
{
    when_modal_shown([=](QWidget* login) {
        QTest::keyClicks(child<QLineEdit>(login, "Edit1"), user);
        QTest::keyClicks(child<QLineEdit>(login, "Edit2"), password);
        QTest::mouseClick(child<QPushButton>(login, "Button1"), Qt::LeftButton);
    });
}

} // namespace ui_test
