/*
 * Searches routes by city and station at each end. Two city pickers and one shared station picker
 * fill, for each end, a city code, a place edit and a station edit. Picking a city clears that
 * end's station; picking a station also sets its city. do_search sends "search_path_ex" with each
 * end as its city code and station name joined by a tab.
 */
#include "ui/station/frm_path_search_ex.h"

#include "ui/common/typed_text.h"
#include "ui/pickers/frm_search_address.h"
#include "ui/pickers/frm_search_station.h"
#include "ui/station/route_grid.h"
#include "ui/station/route_search.h"
#include "ui_frm_path_search_ex.h"

namespace ui {

TFrm_path_search_ex::TFrm_path_search_ex(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_path_search_ex>())
{
    ui_->setupUi(this);
    use_route_font(*this);
    setFixedSize(777, 421);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_path_search_ex::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrm_path_search_ex::Button2Click);
    connect(ui_->Button_begin_s, &QPushButton::clicked, this, &TFrm_path_search_ex::Button_begin_sClick);
    connect(ui_->Button_end_s, &QPushButton::clicked, this, &TFrm_path_search_ex::Button_end_sClick);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFrm_path_search_ex::do_search);
    connect(ui_->Button4, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFrm_path_search_ex::~TFrm_path_search_ex() = default;

void TFrm_path_search_ex::FormCreate()
{
    _Frm_search_address_send = new TFrm_search_address(dm_, this);
    _Frm_search_address_send->only_select_city = true;
    _Frm_search_address_receive = new TFrm_search_address(dm_, this);
    _Frm_search_address_receive->only_select_city = true;
    _Frm_search_station = new TFrm_search_station(dm_, this);
    setup_route_grid(*ui_->StringGrid1);
}

void TFrm_path_search_ex::pick_city(TFrm_search_address& picker, QString& city_id, QLineEdit& place, QLineEdit& station)
{
    // Before the first pick the code is empty, so the picker opens where it last was.
    if (!city_id.isEmpty())
        picker.goto_city(city_id);
    if (picker.exec() != QDialog::Accepted)
        return;
    // The code is kept as decimal text, ready to join into the search key.
    city_id = QString::number(picker.city_id);
    place.setText(picker.get_address());
    // The old station may not be in the new city, so it is cleared.
    station.clear();
}

void TFrm_path_search_ex::pick_station(QString& city_id, QLineEdit& place, QLineEdit& station)
{
    // The station picker is shared by both ends, so it is moved to this end's city each time it
    // opens.
    if (!city_id.isEmpty())
        _Frm_search_station->goto_city(city_id);
    if (_Frm_search_station->exec() != QDialog::Accepted)
        return;
    city_id = QString::number(_Frm_search_station->city_id);
    place.setText(_Frm_search_station->get_address_city());
    station.setText(_Frm_search_station->address_3);
}

void TFrm_path_search_ex::Button1Click()
{
    pick_city(*_Frm_search_address_send, city_id_begin, *ui_->Edit1, *ui_->Edit3);
}

void TFrm_path_search_ex::Button2Click()
{
    pick_city(*_Frm_search_address_receive, city_id_end, *ui_->Edit2, *ui_->Edit4);
}

void TFrm_path_search_ex::Button_begin_sClick()
{
    pick_station(city_id_begin, *ui_->Edit1, *ui_->Edit3);
}

void TFrm_path_search_ex::Button_end_sClick()
{
    pick_station(city_id_end, *ui_->Edit2, *ui_->Edit4);
}

void TFrm_path_search_ex::do_search()
{
    const QString tab(QLatin1Char('\t'));
    const QString from = trim_blanks(ui_->Edit3->text());
    const QString to = trim_blanks(ui_->Edit4->text());
    search_routes(dm_,
                  {QStringLiteral("search_path_ex"),
                   city_id_begin + tab + from,
                   city_id_end + tab + to,
                   {{ui_->Edit3, QStringLiteral("始发车站"), from}, {ui_->Edit4, QStringLiteral("终点车站"), to}}},
                  *ui_->StringGrid1, *ui_->Label_count);
}

} // namespace ui
