#pragma once

#include "ui/pickers/button_group.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

class QGroupBox;
class QWidget;

namespace ui {

// A fixed-size window with a title and a close box only.
inline constexpr Qt::WindowFlags picker_window_flags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The levels of the region directory as buttons: name shown, code as the hint; an unknown
// province or city gives no items.
std::vector<ButtonItem> province_items();
std::vector<ButtonItem> city_items(std::int32_t province_id);
std::vector<ButtonItem> county_items(std::int32_t city_code);

// The decimal code of the province of the city whose code is the decimal text cid; empty
// when there is no such city.
QString province_hint_of_city(const QString& cid);

// Sizes the scroll area's content to hold every group box that is not hidden.
void fit_to_groups(QWidget& contents, std::initializer_list<const QGroupBox*> groups);

} // namespace ui
