/*
 * Lays out rows of TSpeedButton inside a QGroupBox for the pickers' levels. button_places computes
 * positions, and fill_button_group reuses the box's direct-child buttons in creation order before
 * creating more. press_button_with_hint finds a button by its hint. stack_below and joined_address
 * help the pickers place their boxes and name the choice.
 */
#include "ui/pickers/button_group.h"

#include "ui/pickers/speed_button.h"

#include <QGroupBox>
#include <QPoint>

namespace ui {

namespace {

constexpr int first_left = 8;
constexpr int first_top = 18;
constexpr int box_bottom_margin = 5;

// The place of every button, row by row, wrapping when the next one would cross the box's edge.
std::vector<QPoint> button_places(std::size_t count, int box_width)
{
    std::vector<QPoint> places;
    QPoint at(first_left, first_top);
    for (std::size_t i = 0; i < count; ++i) {
        places.push_back(at);
        at.rx() += button_width + button_gap;
        // The test runs after a place is taken. In a box 918 wide, places run x = 8, 156, … 748;
        // the next x, 896, would end at 1044 > 916, so the row wraps after six buttons.
        if (at.x() + button_width > box_width - 2)
            at = QPoint(first_left, at.y() + button_height + button_gap);
    }
    return places;
}

TSpeedButton* new_button(QGroupBox& box, QPoint at, const ButtonLevel& level)
{
    auto* button = new TSpeedButton(&box);
    button->setGeometry(at.x(), at.y(), button_width, button_height);
    button->set_allow_all_up(level.allow_all_up);
    // The lambda holds its own copy of on_click. Because the box is the connection's context, the
    // connection ends with the box.
    QObject::connect(button, &TSpeedButton::clicked, &box, [button, on_click = level.on_click] { on_click(button); });
    return button;
}

} // namespace

std::vector<TSpeedButton*> group_buttons(const QGroupBox& box)
{
    auto found = box.findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

void fill_button_group(QGroupBox& box, const std::vector<ButtonItem>& items, const ButtonLevel& level)
{
    auto buttons = group_buttons(box);
    // Every existing button is released, and those beyond the item count are hidden.
    for (std::size_t i = buttons.size(); i-- > 0;) {
        buttons[i]->setChecked(false);
        buttons[i]->setVisible(i < items.size());
    }
    auto places = button_places(items.size(), box.width());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Reused buttons keep their geometry, click handler and allow_all_up; only new ones get
        // places[i] and this level's settings. group_index is set on all of them.
        auto* button = i < buttons.size() ? buttons[i] : new_button(box, places[i], level);
        button->setText(items[i].caption);
        button->set_hint(items[i].hint);
        button->set_group_index(level.group_index);
        button->show();
    }
    // Two rows, for example, put the last y at 18 + 25 = 43, so the height is 43 + 25 + 0 + 5 =
    // 73.
    if (!places.empty())
        box.resize(box.width(), places.back().y() + button_height + button_gap + box_bottom_margin);
}

TSpeedButton* press_button_with_hint(const QGroupBox& box, const QString& hint)
{
    for (auto* button : group_buttons(box))
        if (button->hint() == hint) {
            button->set_down(true);
            return button;
        }
    return nullptr;
}

void stack_below(QGroupBox& below, const QGroupBox& above)
{
    // Aligns below's left edge with above's and its top with above's bottom plus group_gap.
    below.move(above.x(), above.y() + above.height() + group_gap);
}

QString joined_address(const QString& province, const QString& city, const QString& third)
{
    QString text = province;
    // For example, province P, city P and third T give "PT".
    if (city != province)
        text += city;
    if (!third.isEmpty() && third != city)
        text += third;
    return text;
}

} // namespace ui
