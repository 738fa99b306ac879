#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace ui {

// Button and icon flags of msg_box; the values are those of the system message box the
// screens were designed for, so that a caller's flags read the same everywhere.
namespace mb {
inline constexpr unsigned ok = 0;
inline constexpr unsigned ok_cancel = 1;
inline constexpr unsigned yes_no = 4;
inline constexpr unsigned icon_error = 16;
inline constexpr unsigned icon_question = 32;
inline constexpr unsigned icon_warning = 48;
inline constexpr unsigned icon_information = 64;
inline constexpr unsigned default_button2 = 256;
} // namespace mb

// The button that closed a box.
namespace button {
inline constexpr int ok = 1;
inline constexpr int cancel = 2;
inline constexpr int yes = 6;
inline constexpr int no = 7;
} // namespace button

// Shows a modal box over the active window, its text as plain text, and returns the button pressed.
int msg_box(const QString& caption, const QString& text, unsigned flags);
// A box that its caller lays out itself (as when a long text needs a scrolled area): `show`
// shows it and returns the button pressed, as msg_box would with caption, text and flags.
// Scripted boxes record and answer it as they do msg_box's, without showing it.
int own_msg_box(const QString& caption, const QString& text, unsigned flags, const std::function<int()>& show);
// "提示" with an OK button.
void show_info(const QString& text);
// "确认" with OK and Cancel; true when OK was pressed.
bool confirm(const QString& text);
// "提示" with Yes and No, No being the default; true when Yes was pressed.
bool ask_yes_no(const QString& text);

// While one of these lives, no box is shown: each msg_box is recorded and answered with the
// next scripted answer, or, when none is left, with the box's default button (as if the
// user pressed Enter). For tests, which must never wait on a modal box.
class ScriptedMessageBoxes {
public:
    struct Shown {
        QString caption;
        QString text;
        unsigned flags = 0;
    };

    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    // Queues the answer to a later box.
    void answer(int button) { answers_.push_back(button); }
    // Runs `act` while the box with this text is shown, as a user who does something meanwhile.
    void while_shown(const QString& text, std::function<void()> act) { acts_.push_back({text, std::move(act)}); }
    const std::vector<Shown>& shown() const { return shown_; }
    // The texts of every box shown so far, in order.
    QStringList texts() const;
    // The text of the last box, empty when none was shown.
    QString last_text() const;
    void clear() { shown_.clear(); }

    int take(const QString& caption, const QString& text, unsigned flags);

private:
    std::deque<int> answers_;
    std::vector<Shown> shown_;
    std::vector<std::pair<QString, std::function<void()>>> acts_;
};

} // namespace ui
