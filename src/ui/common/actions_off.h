#pragma once

#include <QPointer>

#include <initializer_list>
#include <vector>

class QAbstractButton;
class QWidget;

namespace ui {

// Greys a window's buttons while one of its requests waits, so that the user sees that they do
// nothing then: the event-loop bridge drops a press made during a wait in any case. The buttons
// are off only while a wait runs within the guard's life: a wait turns off those that are on
// when it begins and turns back on exactly those when it ends, so that a button that the
// handler turns off after its wait stays off. Buttons that were off already stay as they are.
class ActionsOff {
public:
    explicit ActionsOff(QWidget& window);
    // Only these buttons, for a bar whose other buttons stay usable meanwhile.
    explicit ActionsOff(std::initializer_list<QAbstractButton*> buttons);
    ~ActionsOff();
    ActionsOff(const ActionsOff&) = delete;
    ActionsOff& operator=(const ActionsOff&) = delete;

    // Told by the event-loop bridge when a wait begins and when it ends, at every depth.
    static void wait_begins();
    static void wait_ends();

private:
    void turn_off();
    void turn_off(QAbstractButton* button);
    void turn_back_on();

    QPointer<QWidget> window_;
    std::vector<QPointer<QAbstractButton>> buttons_;
    std::vector<QPointer<QAbstractButton>> off_;
    // The waits begun within this guard's life that have not ended yet.
    int waits_ = 0;
};

} // namespace ui
