#include "ui/common/actions_off.h"

#include "ui/common/event_loop_bridge.h"

#include <QAbstractButton>

namespace ui {

ActionsOff::ActionsOff(QWidget& window)
{
    for (auto* button : window.findChildren<QAbstractButton*>())
        turn_off(button);
}

ActionsOff::ActionsOff(std::initializer_list<QAbstractButton*> buttons)
{
    for (auto* button : buttons)
        turn_off(button);
}

void ActionsOff::turn_off(QAbstractButton* button)
{
    if (!button->isEnabled())
        return;
    button->setEnabled(false);
    off_.emplace_back(button);
}

ActionsOff::~ActionsOff()
{
    deliver_held_input();
    for (const auto& button : off_)
        if (button)
            button->setEnabled(true);
}

} // namespace ui
