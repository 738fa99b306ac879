/*
 * Disables buttons while a wait runs. Every live guard registers itself in a shared list, and
 * wait_begins and wait_ends count nested waits on each guard, turning its buttons off at the first
 * and back on at the last. Only buttons that were enabled are turned off and remembered, so just
 * those come back on, and a guard's destructor restores them even in the middle of a wait.
 */
#include "ui/common/actions_off.h"

#include <QAbstractButton>

#include <algorithm>
#include <utility>

namespace ui {
namespace {

std::vector<ActionsOff*>& live_guards()
{
    static std::vector<ActionsOff*> guards;
    return guards;
}

} // namespace

ActionsOff::ActionsOff(QWidget& window)
    : window_(&window)
{
    live_guards().push_back(this);
}

ActionsOff::ActionsOff(std::initializer_list<QAbstractButton*> buttons)
    : buttons_(buttons.begin(), buttons.end())
{
    live_guards().push_back(this);
}

ActionsOff::~ActionsOff()
{
    std::erase(live_guards(), this);
    turn_back_on();
}

void ActionsOff::wait_begins()
{
    for (ActionsOff* guard : live_guards())
        if (guard->waits_++ == 0)
            guard->turn_off();
}

void ActionsOff::wait_ends()
{
    // The waits_ > 0 test keeps a guard created in the middle of a wait from counting below zero
    // when that wait ends.
    for (ActionsOff* guard : live_guards())
        if (guard->waits_ > 0 && --guard->waits_ == 0)
            guard->turn_back_on();
}

// The window's buttons are taken as they are when the wait begins: a reload may have made new ones.
void ActionsOff::turn_off()
{
    for (const auto& button : buttons_)
        turn_off(button);
    if (window_)
        for (auto* button : window_->findChildren<QAbstractButton*>())
            turn_off(button);
}

void ActionsOff::turn_off(QAbstractButton* button)
{
    if (!button || !button->isEnabled())
        return;
    button->setEnabled(false);
    off_.emplace_back(button);
}

void ActionsOff::turn_back_on()
{
    for (const auto& button : std::exchange(off_, {}))
        if (button)
            button->setEnabled(true);
}

} // namespace ui
