/*
 * Sets up the generic record list for vehicles with its title, size, list and delete actions and
 * columns. Adding or editing goes through TFrm_Car.
 */
#include "ui/station/frm_car_list.h"

#include "ui/station/frm_car.h"

namespace ui {

TFrm_car_list::TFrm_car_list(datamodule::TDM& dm, QWidget* parent)
    : TFrm_record_list(dm,
                       {QStringLiteral("我的车辆"),
                        {596, 380},
                        QStringLiteral("search_car_list"),
                        QStringLiteral("del_car"),
                        {{QStringLiteral("车牌号"), 112, 0},
                         {QStringLiteral("车型"), 127, 2},
                         {QStringLiteral("载重量"), 87, 3},
                         {QString(), 355, -1}}},
                       parent)
{
}

bool TFrm_car_list::edit_record(const SelectedRecord* selected)
{
    // A fresh dialog is used each time. A null selection means a new vehicle, and the return value
    // tells the list whether the dialog was accepted.
    TFrm_Car edit(dm());
    if (selected)
        edit.prepare_edit(selected->cells);
    return edit.exec() == QDialog::Accepted;
}

} // namespace ui
