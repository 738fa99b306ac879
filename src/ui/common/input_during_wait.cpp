/*
 * Sorts events that arrive during a wait: acts picks those that act, which the event-loop bridge
 * drops, and typed_into finds the field that typed text is for, which the bridge keeps. acts
 * decides by event type alone, except for a close.
 */
#include "ui/common/input_during_wait.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace ui {
namespace {

// Only enabled widgets take text: the edit kinds only when writable, a combo box only when
// editable. Any other widget, such as a button, takes none.
bool takes_text(const QWidget& widget)
{
    if (!widget.isEnabled())
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return !edit->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return combo->isEditable();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget))
        return !plain->isReadOnly();
    return false;
}

bool types_text(const QEvent& event)
{
    // Input-method text counts as typed without its content being looked at.
    if (event.type() == QEvent::InputMethod)
        return true;
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const QString text = key.text();
    const Qt::KeyboardModifiers commanding = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift alone passes, so capitals count as text, while Ctrl, Alt or Meta turns the key into a
    // command. A key whose text holds any non-printable character fails as a whole.
    return !(key.modifiers() & commanding) && !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

bool acts(const QObject& receiver, const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::TabletMove: return false;
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod: return true;
    // The program's own close of a window reaches the window as spontaneous too, and its widget
    // as not: only the window manager's close reaches the widget as spontaneous.
    case QEvent::Close: return receiver.isWidgetType() && event.spontaneous();
    // Any event that is not input, such as a timer or a paint, falls through here as not acting,
    // so a wait never drops it.
    default: return event.isInputEvent();
    }
}

QWidget* typed_into(QObject& receiver, const QEvent& event)
{
    if (!types_text(event))
        return nullptr;
    // A key sent to an object that is not a widget goes to the application's focus widget. With no
    // focus, or with a field that takes no text, the result is null.
    QWidget* field = receiver.isWidgetType() ? static_cast<QWidget*>(&receiver) : QApplication::focusWidget();
    return field && takes_text(*field) ? field : nullptr;
}

} // namespace ui
