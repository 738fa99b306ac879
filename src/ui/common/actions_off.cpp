#include "ui/common/actions_off.h"

#include "ui/common/event_loop_bridge.h"

#include <QAbstractButton>

namespace ui {

ActionsOff::ActionsOff(QWidget& window)
{
    for (auto* button : window.findChildren<QAbstractButton*>())
        if (button->isEnabled()) {
            button->setEnabled(false);
            off_.emplace_back(button);
        }
}

ActionsOff::~ActionsOff()
{
    deliver_held_input();
    for (const auto& button : off_)
        if (button)
            button->setEnabled(true);
}

} // namespace ui
