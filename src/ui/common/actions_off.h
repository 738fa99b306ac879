#pragma once

#include <QPointer>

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
    ~ActionsOff();
    ActionsOff(const ActionsOff&) = delete;
    ActionsOff& operator=(const ActionsOff&) = delete;

private:
    std::vector<QPointer<QAbstractButton>> off_;
};

} // namespace ui
