/*
 * Region picker made of three button groups in a scroll area; the provinces are filled once, at
 * creation. A province click fills the cities. A city click either ends the dialog, with
 * only_select_city, or fills the counties, and a county click ends it. Each click stores its name
 * and codes in the public fields, clears the deeper names and refits the scroll contents.
 * goto_city replays the clicks to preselect a city, and lock_province_and_city can then freeze the
 * upper two levels.
 */
#include "ui/pickers/frm_search_address.h"

#include "ui/common/typed_text.h"
#include "ui/pickers/button_group.h"
#include "ui/pickers/picker_window.h"
#include "ui/pickers/speed_button.h"
#include "ui_frm_search_address.h"

#include <QAbstractButton>

namespace ui {

namespace {

constexpr int client_width = 933;
constexpr int client_height = 557;
// The scroll box's frame and scroll bar take this much of its width.
constexpr int scroll_box_margin = 15;

} // namespace

TFrm_search_address::TFrm_search_address(datamodule::TDM& /*dm*/, QWidget* parent)
    : QDialog(parent, picker_window_flags)
    , ui_(std::make_unique<Ui::TFrm_search_address>())
{
    ui_->setupUi(this);
    setFixedSize(client_width, client_height);
    FormCreate();
}

TFrm_search_address::~TFrm_search_address() = default;

void TFrm_search_address::FormCreate()
{
    only_select_city = false;
    address_1.clear();
    address_2.clear();
    address_3.clear();
    // 933 − 15 gives 918, which in button_places means rows of six buttons.
    ui_->GroupBox1->setGeometry(3, 3, client_width - scroll_box_margin, ui_->GroupBox1->height());
    for (auto* box : {ui_->GroupBox2, ui_->GroupBox3})
        box->setGeometry(3, box->y(), ui_->GroupBox1->width(), box->height());
    build_province_buttons();
}

void TFrm_search_address::build_province_buttons()
{
    fill_button_group(*ui_->GroupBox1, province_items(), {1, false, [this](TSpeedButton* b) { SpeedButton1Click(b); }});
    stack_below(*ui_->GroupBox2, *ui_->GroupBox1);
    // The deeper levels stay hidden until a province is clicked.
    ui_->GroupBox2->hide();
    ui_->GroupBox3->hide();
    fit_scroll_area();
}

void TFrm_search_address::build_city_buttons(std::int32_t province_id)
{
    fill_button_group(*ui_->GroupBox2, city_items(province_id),
                      {2, true, [this](TSpeedButton* b) { SpeedButton2Click(b); }});
    ui_->GroupBox2->show();
    stack_below(*ui_->GroupBox3, *ui_->GroupBox2);
    ui_->GroupBox3->hide();
    fit_scroll_area();
}

void TFrm_search_address::build_xian_buttons(std::int32_t city_code)
{
    auto items = county_items(city_code);
    // A city without counties ends the dialog at once, with its code as both city_id and
    // address_id and address_3 left empty.
    if (items.empty()) {
        city_id = address_id = city_code;
        select_ok();
        return;
    }
    fill_button_group(*ui_->GroupBox3, items, {3, true, [this](TSpeedButton* b) { SpeedButton3Click(b); }});
    ui_->GroupBox3->show();
    fit_scroll_area();
}

void TFrm_search_address::SpeedButton1Click(TSpeedButton* sender)
{
    address_1 = sender->text();
    address_2.clear();
    address_3.clear();
    build_city_buttons(whole_number_or_0(sender->hint()));
}

void TFrm_search_address::SpeedButton2Click(TSpeedButton* sender)
{
    address_2 = sender->text();
    address_3.clear();
    city_id = whole_number_or_0(sender->hint());
    // With only_select_city the dialog ends here, and address_id keeps its earlier value.
    if (only_select_city)
        select_ok();
    else
        build_xian_buttons(city_id);
}

void TFrm_search_address::SpeedButton3Click(TSpeedButton* sender)
{
    address_3 = sender->text();
    address_id = whole_number_or_0(sender->hint());
    select_ok();
}

void TFrm_search_address::select_ok()
{
    accept();
}

QString TFrm_search_address::get_address() const
{
    return joined_address(address_1, address_2, address_3);
}

void TFrm_search_address::goto_city(const QString& cid)
{
    if (cid.isEmpty())
        return;
    // The province is clicked first so that GroupBox2 holds that province's cities before the city
    // is looked up.
    if (auto* province = press_button_with_hint(*ui_->GroupBox1, province_hint_of_city(cid)))
        SpeedButton1Click(province);
    // This replays a real click, so with only_select_city it also accepts the dialog.
    if (auto* city = press_button_with_hint(*ui_->GroupBox2, cid))
        SpeedButton2Click(city);
}

void TFrm_search_address::lock_province_and_city()
{
    for (auto* group : {ui_->GroupBox1, ui_->GroupBox2}) {
        // findChildren searches recursively: every unpressed button is disabled on its own, then
        // the whole group.
        for (auto* button : group->findChildren<QAbstractButton*>())
            if (!button->isChecked())
                button->setEnabled(false);
        group->setEnabled(false);
    }
}

void TFrm_search_address::fit_scroll_area()
{
    fit_to_groups(*ui_->ScrollContents, {ui_->GroupBox1, ui_->GroupBox2, ui_->GroupBox3});
}

} // namespace ui
