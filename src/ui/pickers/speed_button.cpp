/*
 * Makes a QToolButton latch like a grouped speed button. It is checkable and shows text only, and
 * pressing it unchecks its same-group siblings.
 */
#include "ui/pickers/speed_button.h"

namespace ui {

TSpeedButton::TSpeedButton(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpeedButton::set_down(bool down)
{
    setChecked(down);
    if (down)
        release_group_mates();
}

void TSpeedButton::nextCheckState()
{
    // Qt calls this on a click. Unless all-up is allowed, clicking a pressed button keeps it
    // pressed.
    set_down(allow_all_up_ ? !isChecked() : true);
}

void TSpeedButton::release_group_mates()
{
    if (!parentWidget())
        return;
    // Only direct children of the same parent with an equal group index are released.
    for (auto* mate : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
        if (mate != this && mate->group_index_ == group_index_)
            mate->setChecked(false);
}

} // namespace ui
