#pragma once

#include <QString>
#include <QToolButton>

namespace ui {

// A button that stays pressed: buttons of one group index under the same parent release each
// other, and a pressed one may be released by a click only when the group allows all up.
// The id of what the button stands for travels in its hint, which is never shown.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    const QString& hint() const { return hint_; }
    void set_hint(const QString& hint) { hint_ = hint; }
    int group_index() const { return group_index_; }
    void set_group_index(int index) { group_index_ = index; }
    bool allow_all_up() const { return allow_all_up_; }
    void set_allow_all_up(bool allow) { allow_all_up_ = allow; }

    bool down() const { return isChecked(); }
    // Pressing releases the other buttons of the group.
    void set_down(bool down);

protected:
    void nextCheckState() override;

private:
    void release_group_mates();

    QString hint_;
    int group_index_ = 0;
    bool allow_all_up_ = false;
};

} // namespace ui
