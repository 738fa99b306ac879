/*
 * Edits one route as a record line of seven fields: start region id, start name, end region id,
 * end name, mileage, departure time and id. get_str joins the fields in the same order set_data
 * reads them. set_data fills the dialog from a line, or starts a new route from the login city.
 * The station picker sets the end station and its region id. Button3 checks the input before
 * accepting, and the caller reads get_str and end_station after an accepted exec.
 */
#include "ui/station/frm_my_path_edit.h"

#include "datamodule/tdm.h"
#include "ui/common/typed_input.h"
#include "ui/common/typed_text.h"
#include "ui/pickers/frm_search_station.h"
#include "ui/station/record_line.h"
#include "ui/station/route_action.h"
#include "ui/station/route_grid.h"
#include "ui_frm_my_path_edit.h"

namespace ui {

TFrm_my_path_edit::TFrm_my_path_edit(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_my_path_edit>())
{
    ui_->setupUi(this);
    use_route_font(*this);
    setFixedSize(571, 177);
    connect(ui_->Button5, &QPushButton::clicked, this, &TFrm_my_path_edit::Button5Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFrm_my_path_edit::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFrm_my_path_edit::~TFrm_my_path_edit() = default;

void TFrm_my_path_edit::FormCreate()
{
    // The picker is a child of this dialog and is reused for every pick.
    _Frm_search_station = new TFrm_search_station(dm_, this);
}

void TFrm_my_path_edit::set_data(const QString& line)
{
    if (line.isEmpty()) {
        // An empty id is what get_str sends for a new route.
        _id.clear();
        _address_id_begin = whole_number_or_0(QString::fromStdString(dm_.local_setting().value("login_city_id")));
        // A new route starts at the user's own station name.
        ui_->Edit_begin->setText(QString::fromStdString(dm_.client().user()));
        ui_->Edit_end->clear();
        ui_->Edit_m->clear();
        ui_->Edit_time->clear();
        ui_->Label_address_begin->setText(region_label(_address_id_begin));
        ui_->Label_address_end->clear();
        ui_->Button5->setEnabled(true);
        return;
    }
    const RecordLine route(line);
    _address_id_begin = whole_number_or_0(route.field(0));
    ui_->Edit_begin->setText(route.field(1));
    _address_id_end = whole_number_or_0(route.field(2));
    ui_->Edit_end->setText(route.field(3));
    ui_->Edit_m->setText(route.field(4));
    ui_->Edit_time->setText(route.field(5));
    ui_->Label_address_begin->setText(region_label(_address_id_begin));
    ui_->Label_address_end->setText(region_label(_address_id_end));
    // The end of a route is what the route is; only mileage and time may change.
    ui_->Button5->setEnabled(false);
    // Field 6, the route's id, is carried back through get_str so the save targets this route.
    _id = route.field(6);
}

QString TFrm_my_path_edit::get_str() const
{
    return join_record({QString::number(_address_id_begin), ui_->Edit_begin->text(), QString::number(_address_id_end),
                        ui_->Edit_end->text(), ui_->Edit_m->text(), ui_->Edit_time->text(), _id});
}

QString TFrm_my_path_edit::end_station() const
{
    return ui_->Edit_end->text();
}

void TFrm_my_path_edit::Button5Click()
{
    if (_Frm_search_station->exec() != QDialog::Accepted)
        return;
    // address_3 is the picked station's name, and address_id is the region id stored with it.
    ui_->Edit_end->setText(_Frm_search_station->address_3);
    _address_id_end = _Frm_search_station->address_id;
    ui_->Label_address_end->setText(region_label(_address_id_end));
}

void TFrm_my_path_edit::Button3Click()
{
    // Trimming first makes an end of only blanks count as empty.
    ui_->Edit_end->setText(trim_blanks(ui_->Edit_end->text()));
    if (ui_->Edit_end->text().isEmpty()) {
        refuse_input(QStringLiteral("请选择终点站。"), ui_->Button5);
        return;
    }
    if (refuse_typed({{ui_->Edit_m, QStringLiteral("里程"), trim_blanks(ui_->Edit_m->text()), Typed::whole_number},
                      {ui_->Edit_time, QStringLiteral("发车时间"), ui_->Edit_time->text()}}))
        return;
    // The mileage has passed the whole-number check, so it is written back as the number it reads
    // as; for example " 012 " becomes "12".
    ui_->Edit_m->setText(QString::number(whole_number_or_0(trim_blanks(ui_->Edit_m->text()))));
    // Size is checked here with the same action name and user that the save sends, so a record
    // that is too long is refused while the user can still shorten it.
    if (!route_change_fits(QStringLiteral("save"), QString::fromStdString(dm_.client().user()), get_str())) {
        refuse_input(QStringLiteral("输入的内容太长，请缩短后再保存！"), ui_->Edit_time);
        return;
    }
    accept();
}

} // namespace ui
