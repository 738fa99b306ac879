#pragma once

#include "ui/pickers/frm_search_address.h"
#include "ui/pickers/speed_button.h"
#include "widgets.h"

#include <QGroupBox>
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

} // namespace ui_test
