/*
 * Lists the user's operators as a TFrm_record_list with its own caption, size, list and delete
 * actions and person columns; adding and editing open a TFrm_oper.
 */
#include "ui/station/frm_oper_list.h"

#include "ui/station/frm_oper.h"
#include "ui/station/person_record.h"

namespace ui {

TFrm_oper_list::TFrm_oper_list(datamodule::TDM& dm, QWidget* parent)
    : TFrm_record_list(dm,
                       {QStringLiteral("我的操作员"),
                        {689, 380},
                        QStringLiteral("search_oper_list"),
                        QStringLiteral("del_oper"),
                        person_columns(QStringLiteral("编码"), {100, 92, 63, 67, 134, 218})},
                       parent)
{
}

// A null selected means a new operator; true on accept makes the base class read the list again.
bool TFrm_oper_list::edit_record(const SelectedRecord* selected)
{
    TFrm_oper edit(dm());
    if (selected)
        edit.prepare_edit(selected->cells, selected->line);
    else
        edit.prepare_new();
    return edit.exec() == QDialog::Accepted;
}

} // namespace ui
