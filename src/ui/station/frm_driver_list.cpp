/*
 * Sets up the generic record list for drivers, with columns from person_columns keyed by the
 * identity number and six widths.
 */
#include "ui/station/frm_driver_list.h"

#include "ui/station/frm_driver.h"
#include "ui/station/person_record.h"

namespace ui {

TFrm_driver_list::TFrm_driver_list(datamodule::TDM& dm, QWidget* parent)
    : TFrm_record_list(dm,
                       {QStringLiteral("我的司机"),
                        {689, 380},
                        QStringLiteral("search_driver_list"),
                        QStringLiteral("del_driver"),
                        person_columns(QStringLiteral("身份证号"), {147, 76, 47, 45, 113, 248})},
                       parent)
{
}

bool TFrm_driver_list::edit_record(const SelectedRecord* selected)
{
    // A fresh dialog is used each time; it is prepared from the row's cells only when a row is
    // selected.
    TFrm_driver edit(dm());
    if (selected)
        edit.prepare_edit(selected->cells);
    return edit.exec() == QDialog::Accepted;
}

} // namespace ui
