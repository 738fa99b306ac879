/*
 * Shows the program's message boxes with Qt or, while a ScriptedMessageBoxes lives, records and
 * answers them without showing anything. Every box goes through own_msg_box, which checks the
 * registered script first, and msg_box hands it show_box as its way to show. The flags choose the
 * buttons, the icon and the default, and the Qt button pressed is mapped back to the button codes.
 */
#include "ui/common/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace ui {
namespace {

// Set by the latest ScriptedMessageBoxes constructed and reset to null by a destructor. While it
// is null, boxes are really shown.
ScriptedMessageBoxes* scripted = nullptr;

// The low four bits hold the button set and the next four the icon. For example, ask_yes_no's
// flags 4|32|256 = 292 give 292 & 0xF = 4 (yes_no) and 292 & 0xF0 = 32 (question).
constexpr unsigned button_mask = 0xF;
constexpr unsigned icon_mask = 0xF0;

// default_button2 makes the second button, Cancel or No, the default. A button set other than
// these two has only OK.
int default_button(unsigned flags)
{
    switch (flags & button_mask) {
    case mb::ok_cancel: return (flags & mb::default_button2) ? button::cancel : button::ok;
    case mb::yes_no: return (flags & mb::default_button2) ? button::no : button::yes;
    default: return button::ok;
    }
}

QMessageBox::Icon icon_of(unsigned flags)
{
    switch (flags & icon_mask) {
    case mb::icon_error: return QMessageBox::Critical;
    case mb::icon_question: return QMessageBox::Question;
    case mb::icon_warning: return QMessageBox::Warning;
    case mb::icon_information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int show_box(const QString& caption, const QString& text, unsigned flags)
{
    QMessageBox box(icon_of(flags), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    // Texts come from the server and the update server too: a guessed format would let them
    // carry links and markup into the program's own boxes.
    box.setTextFormat(Qt::PlainText);
    struct Choice {
        QMessageBox::StandardButton qt;
        int button;
    };
    // Each entry pairs a Qt button with its code, so the same table builds the box and maps the
    // pressed button back.
    std::vector<Choice> choices;
    switch (flags & button_mask) {
    case mb::ok_cancel: choices = {{QMessageBox::Ok, button::ok}, {QMessageBox::Cancel, button::cancel}}; break;
    case mb::yes_no: choices = {{QMessageBox::Yes, button::yes}, {QMessageBox::No, button::no}}; break;
    default: choices = {{QMessageBox::Ok, button::ok}};
    }
    for (const auto& c : choices)
        box.addButton(c.qt);
    const int wanted = default_button(flags);
    for (const auto& c : choices)
        if (c.button == wanted)
            box.setDefaultButton(c.qt);
    const auto pressed = box.exec();
    for (const auto& c : choices)
        if (c.qt == pressed)
            return c.button;
    // Closed by the title bar or Escape: the box's way of saying no.
    return choices.size() == 1 ? button::ok : choices.back().button;
}

} // namespace

int msg_box(const QString& caption, const QString& text, unsigned flags)
{
    return own_msg_box(caption, text, flags, [&] { return show_box(caption, text, flags); });
}

int own_msg_box(const QString& caption, const QString& text, unsigned flags, const std::function<int()>& show)
{
    // A script answers without calling show, so no box opens and the caller never blocks.
    if (scripted)
        return scripted->take(caption, text, flags);
    return show();
}

void show_info(const QString& text)
{
    msg_box(QStringLiteral("提示"), text, mb::ok | mb::icon_information);
}

bool confirm(const QString& text)
{
    return msg_box(QStringLiteral("确认"), text, mb::ok_cancel | mb::icon_question) == button::ok;
}

bool ask_yes_no(const QString& text)
{
    return msg_box(QStringLiteral("提示"), text, mb::yes_no | mb::icon_question | mb::default_button2) == button::yes;
}

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    scripted = this;
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    scripted = nullptr;
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList out;
    for (const auto& s : shown_)
        out << s.text;
    return out;
}

QString ScriptedMessageBoxes::last_text() const
{
    return shown_.empty() ? QString() : shown_.back().text;
}

// Records the box before anything else, then runs every act registered for exactly this text, in
// the order they were registered. Only after that is the next queued answer taken. With none left,
// the default answers: for ask_yes_no that is No (7).
int ScriptedMessageBoxes::take(const QString& caption, const QString& text, unsigned flags)
{
    shown_.push_back({caption, text, flags});
    for (const auto& [shown_text, act] : acts_)
        if (shown_text == text)
            act();
    if (answers_.empty())
        return default_button(flags);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

} // namespace ui
