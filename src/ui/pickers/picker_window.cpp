/*
 * Turns the three levels of the region directory into button items, finds the province of a city,
 * and sizes a scroll area's content to its visible group boxes. Each lookup goes through
 * regions::region_directory(), and an unknown province or city code gives an empty item list or an
 * empty hint.
 */
#include "ui/pickers/picker_window.h"

#include "regions/region_directory.h"
#include "ui/common/typed_text.h"

#include <QGroupBox>

#include <algorithm>

namespace ui {

namespace {

ButtonItem item(const std::string& name, std::int32_t code)
{
    // The code is carried as decimal text, so code 31 gives the hint "31"; readers turn it back
    // into a number.
    return {QString::fromStdString(name), QString::number(code)};
}

} // namespace

std::vector<ButtonItem> province_items()
{
    std::vector<ButtonItem> items;
    for (const auto& province : regions::region_directory().province_list())
        items.push_back(item(province->name, province->id));
    return items;
}

std::vector<ButtonItem> city_items(std::int32_t province_id)
{
    std::vector<ButtonItem> items;
    if (const auto* province = regions::region_directory().get_province(province_id))
        for (const auto& city : province->items)
            items.push_back(item(city->name, city->id));
    return items;
}

std::vector<ButtonItem> county_items(std::int32_t city_code)
{
    std::vector<ButtonItem> items;
    if (const auto* city = regions::region_directory().get_city(city_code))
        for (const auto* county : city->items)
            items.push_back(item(county->Name_Countys, county->id));
    return items;
}

QString province_hint_of_city(const QString& cid)
{
    // Text that is no whole number becomes 0 before the lookup. A city with no parent province
    // also gives an empty hint.
    const auto* city = regions::region_directory().get_city(whole_number_or_0(cid));
    return city && city->parent_Province ? QString::number(city->parent_Province->id) : QString();
}

void fit_to_groups(QWidget& contents, std::initializer_list<const QGroupBox*> groups)
{
    int bottom = 0;
    int right = 0;
    for (const auto* box : groups)
        if (!box->isHidden()) {
            bottom = std::max(bottom, box->geometry().bottom());
            right = std::max(right, box->geometry().right());
        }
    // Adds 4 px beyond the lowest bottom and rightmost right edge. Boxes reaching right 300 and
    // bottom 200 give 304 by 204; with every box hidden the content is 4 by 4.
    contents.resize(right + 4, bottom + 4);
}

} // namespace ui
