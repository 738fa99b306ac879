#include "ui/pickers/frm_search_station.h"

#include "datamodule/tdm.h"
#include "platform/text_split.h"
#include "protocol/record_fields.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8_text.h"
#include "ui/pickers/button_group.h"
#include "ui/pickers/picker_window.h"
#include "ui/pickers/speed_button.h"
#include "ui_frm_search_station.h"

namespace ui {

namespace {

constexpr int client_width = 933;
constexpr int client_height = 624;
// The scroll box's frame and scroll bar take this much of its width.
constexpr int scroll_box_margin = 24;
// The station group's height while it holds no station.
constexpr int empty_station_group_height = 48;

const QString whole_city = QStringLiteral("全部");

// One station a line: its name, a TAB and its id; a line without an id gives an empty hint.
std::vector<ButtonItem> station_items(const std::string& reply)
{
    std::vector<ButtonItem> items;
    for (const auto& line : platform::split_lines(reply)) {
        const QStringList fields = to_qstrings(protocol::record_fields(line));
        items.push_back({fields.value(0), fields.value(1)});
    }
    return items;
}

} // namespace

TFrm_search_station::TFrm_search_station(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent, picker_window_flags)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_search_station>())
{
    ui_->setupUi(this);
    setFixedSize(client_width, client_height);
    FormCreate();
}

TFrm_search_station::~TFrm_search_station() = default;

void TFrm_search_station::FormCreate()
{
    address_1.clear();
    address_2.clear();
    address_3.clear();
    ui_->GroupBox1->setGeometry(3, 3, client_width - scroll_box_margin, ui_->GroupBox1->height());
    for (auto* box : {ui_->GroupBox2, ui_->GroupBox3, ui_->GroupBox4})
        box->setGeometry(3, box->y(), ui_->GroupBox1->width(), box->height());
    build_province_buttons();
}

void TFrm_search_station::build_province_buttons()
{
    fill_button_group(*ui_->GroupBox1, province_items(), {1, false, [this](TSpeedButton* b) { SpeedButton1Click(b); }});
    stack_below(*ui_->GroupBox2, *ui_->GroupBox1);
    for (auto* box : {ui_->GroupBox2, ui_->GroupBox3, ui_->GroupBox4})
        box->hide();
    fit_scroll_area();
}

void TFrm_search_station::build_city_buttons(std::int32_t province_id)
{
    fill_button_group(*ui_->GroupBox2, city_items(province_id),
                      {2, true, [this](TSpeedButton* b) { SpeedButton2Click(b); }});
    ui_->GroupBox2->show();
    stack_below(*ui_->GroupBox3, *ui_->GroupBox2);
    ui_->GroupBox3->hide();
    ui_->GroupBox4->hide();
    fit_scroll_area();
}

void TFrm_search_station::build_xian_buttons(std::int32_t city_code)
{
    // Every county button carries the city's code; the county itself goes by its name.
    const QString hint = QString::number(city_code);
    std::vector<ButtonItem> items{{whole_city, hint}};
    for (auto& county : county_items(city_code))
        items.push_back({county.caption, hint});
    fill_button_group(*ui_->GroupBox3, items, {3, true, [this](TSpeedButton* b) { SpeedButton3Click(b); }});
    ui_->GroupBox3->show();
    stack_below(*ui_->GroupBox4, *ui_->GroupBox3);
    ui_->GroupBox4->hide();
    fit_scroll_area();
}

void TFrm_search_station::build_station_buttons(const QString& city_code, const QString& county_name)
{
    auto& client = dm_.client();
    // Before a login nobody has asked for the line yet; after it, this only waits for an
    // attempt the keep-alive makes anyway.
    client.connect();
    std::string reply;
    // While the line is not up, asking would only hold the window for the wait.
    if (client.line_up()) {
        const QString county = county_name == whole_city ? QString() : county_name;
        client.data_action_and_wait("get_station", city_code.toStdString(), county.toStdString(), "",
                                    datamodule::TDM::request_timeout_ms);
        reply = client.data_action_result();
    }
    ui_->GroupBox4->resize(ui_->GroupBox4->width(), empty_station_group_height);
    fill_button_group(*ui_->GroupBox4, station_items(reply),
                      {4, true, [this](TSpeedButton* b) { SpeedButton4Click(b); }});
    ui_->GroupBox4->show();
    fit_scroll_area();
}

void TFrm_search_station::SpeedButton1Click(TSpeedButton* sender)
{
    address_1 = sender->text();
    address_2.clear();
    address_3.clear();
    build_city_buttons(whole_number_or_0(sender->hint()));
}

void TFrm_search_station::SpeedButton2Click(TSpeedButton* sender)
{
    address_2 = sender->text();
    address_3.clear();
    city_id = whole_number_or_0(sender->hint());
    build_xian_buttons(city_id);
    auto counties = group_buttons(*ui_->GroupBox3);
    if (!counties.empty())
        SpeedButton3Click(counties.front());
}

void TFrm_search_station::SpeedButton3Click(TSpeedButton* sender)
{
    build_station_buttons(sender->hint(), sender->text());
}

void TFrm_search_station::SpeedButton4Click(TSpeedButton* sender)
{
    address_3 = sender->text();
    address_id = whole_number_or_0(sender->hint());
    select_ok();
}

void TFrm_search_station::select_ok()
{
    accept();
}

QString TFrm_search_station::get_address() const
{
    return joined_address(address_1, address_2, address_3);
}

QString TFrm_search_station::get_address_city() const
{
    return joined_address(address_1, address_2, QString());
}

void TFrm_search_station::goto_city(const QString& cid)
{
    if (cid.isEmpty())
        return;
    if (auto* province = press_button_with_hint(*ui_->GroupBox1, province_hint_of_city(cid)))
        SpeedButton1Click(province);
    // The city's click has loaded the whole city's stations; "全部" is shown pressed to say so.
    if (auto* city = press_button_with_hint(*ui_->GroupBox2, cid)) {
        SpeedButton2Click(city);
        group_buttons(*ui_->GroupBox3).front()->set_down(true);
    }
}

void TFrm_search_station::fit_scroll_area()
{
    fit_to_groups(*ui_->ScrollContents, {ui_->GroupBox1, ui_->GroupBox2, ui_->GroupBox3, ui_->GroupBox4});
}

} // namespace ui
