/*
 * Watches a combo box through an event filter, so that a left press, F4, or Alt with Up or Down
 * opens a new TFrm_ForComobox grid in place of the combo box's list. The grid is shown by a queued
 * call and writes the picked item back to the combo box.
 */
#include "ui/station/for_comobox.h"

#include "ui/station/frm_for_comobox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {
namespace {

bool is_drop_down_key(const QKeyEvent& key)
{
    // Alt matters only for the arrow keys; F4 opens the grid with any modifiers.
    const bool alt = key.modifiers() & Qt::AltModifier;
    return key.key() == Qt::Key_F4 || (alt && (key.key() == Qt::Key_Down || key.key() == Qt::Key_Up));
}

} // namespace

TForComobox::TForComobox(QObject* owner)
    : QObject(owner)
{
}

void TForComobox::set_combo_box(QComboBox* combo_box)
{
    // Before switching, the filter and the destroyed connection are removed from the previous
    // combo box, so it no longer opens grids.
    if (FComboBox) {
        FComboBox->removeEventFilter(this);
        disconnect(FComboBox, nullptr, this, nullptr);
    }
    FComboBox = combo_box;
    if (FComboBox) {
        FComboBox->installEventFilter(this);
        // Clears the pointer when the combo box dies, so do_drop_down and the filter stop using
        // it.
        connect(FComboBox, &QObject::destroyed, this, [this] { FComboBox = nullptr; });
    }
}

QComboBox* TForComobox::combo_box() const
{
    return FComboBox;
}

TFrm_ForComobox* TForComobox::popup() const
{
    return Frm_ForComobox.data();
}

void TForComobox::do_drop_down()
{
    if (!FComboBox)
        return;
    // Each drop-down builds a new popup, and the popup's constructor deletes any other open one.
    // The QPointer goes null once the popup deletes itself on close.
    Frm_ForComobox = new TFrm_ForComobox(FComboBox, Fmsg, FColCount, FColWidth, FShowOnComboBox);
    // Queued so that show_list runs after the press or key event that caused it has been handled.
    QMetaObject::invokeMethod(Frm_ForComobox.data(), &TFrm_ForComobox::show_list, Qt::QueuedConnection);
}

// The combo box's own list never opens: what would open it opens the grid instead.
bool TForComobox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == static_cast<QObject*>(FComboBox)) {
        const bool press =
            event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool key = event->type() == QEvent::KeyPress && is_drop_down_key(*static_cast<QKeyEvent*>(event));
        if (press || key) {
            do_drop_down();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
