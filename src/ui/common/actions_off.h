#pragma once

#include <QPointer>

#include <initializer_list>
#include <vector>

class QAbstractButton;
class QWidget;

namespace ui {

// Keeps a window's buttons off while one of its requests waits, and until the input that came
// meanwhile has been handed out: a press made during the wait lands on a disabled button, so
// that one press has one effect. Buttons that were off already stay as they are.
class ActionsOff {
public:
    explicit ActionsOff(QWidget& window);
    // Only these buttons, for a bar whose other buttons stay usable meanwhile.
    explicit ActionsOff(std::initializer_list<QAbstractButton*> buttons);
    ~ActionsOff();
    ActionsOff(const ActionsOff&) = delete;
    ActionsOff& operator=(const ActionsOff&) = delete;

private:
    void turn_off(QAbstractButton* button);

    std::vector<QPointer<QAbstractButton>> off_;
};

} // namespace ui
