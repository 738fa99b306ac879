#pragma once

#include "ui/pickers/frm_path.h"
#include "ui/pickers/frm_search_address.h"
#include "ui/pickers/speed_button.h"
#include "widgets.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

namespace ui_test {

// Answers the next region picker with a county of the city whose code is city.
inline void pick_county(const QString& city, const QString& county)
{
    when_modal_shown([=](QWidget* w) {
        auto* picker = qobject_cast<ui::TFrm_search_address*>(w);
        ASSERT_NE(picker, nullptr);
        picker->goto_city(city);
        for (auto* b : child<QGroupBox>(picker, "GroupBox3")->findChildren<ui::TSpeedButton*>())
            if (b->isVisible() && b->text() == county)
                return b->click();
        ADD_FAILURE() << "no county button " << county.toStdString();
        picker->reject();
    });
}

// Takes the first route the next route dialog lists once the server has answered. The dialog
// asks in a wait that may sit below the test's call on the stack, so the choice is made from
// the event loop.
inline void take_first_route()
{
    when_modal_shown([](QWidget* w) {
        auto* dialog = qobject_cast<ui::TFrm_path*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* list = child<QListWidget>(dialog, "ListBox1");
        auto* ok = child<QPushButton>(dialog, "Button1");
        act_when([=] { return ok->isEnabled() && list->count() > 0 && list->item(0)->text().startsWith("路程"); },
                 [=] {
                     list->setCurrentRow(0);
                     ok->click();
                 },
                 "no route listed", [=] { dialog->reject(); }, dialog);
    });
}

// Sends the publish form's waybill to a county of the city whose code is city, along the
// first route the route dialog offers.
inline void route_to_county(QWidget& form, const QString& city, const QString& county)
{
    pick_county(city, county);
    child<QPushButton>(&form, "Button2")->click();
    take_first_route();
    child<QPushButton>(&form, "btnTrans")->click();
}

} // namespace ui_test
