#pragma once

#include <QString>

#include <functional>
#include <vector>

class QGroupBox;

namespace ui {

class TSpeedButton;

// One button of a picker level: the name it shows and the id it stands for.
struct ButtonItem {
    QString caption;
    QString hint;
};

// The pickers' button levels, laid out in rows of equal buttons inside a group box.
struct ButtonLevel {
    int group_index = 0;
    bool allow_all_up = true;
    std::function<void(TSpeedButton*)> on_click;
};

inline constexpr int button_width = 148;
inline constexpr int button_height = 25;
inline constexpr int button_gap = 0;
// The space between stacked group boxes.
inline constexpr int group_gap = 10;

// Fills box with one button per item, in rows that wrap before the box's right edge, and fits
// the box's height to them. Buttons already in the box are released and reused in order (the
// ones left over are hidden), new ones are created for the rest; with no items the height
// stays as it was.
void fill_button_group(QGroupBox& box, const std::vector<ButtonItem>& items, const ButtonLevel& level);

// The box's buttons in the order they were created, hidden ones included.
std::vector<TSpeedButton*> group_buttons(const QGroupBox& box);

// Presses the first button of box whose hint is hint and returns it; none when there is none.
TSpeedButton* press_button_with_hint(const QGroupBox& box, const QString& hint);

// Puts below under above, group_gap apart.
void stack_below(QGroupBox& below, const QGroupBox& above);

// The chosen names run together, each left out when it equals the one before it (an empty
// third name is left out too).
QString joined_address(const QString& province, const QString& city, const QString& third);

} // namespace ui
