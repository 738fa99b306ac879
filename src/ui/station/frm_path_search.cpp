/*
 * Searches routes between two station names. Each end is filled from one shared station picker.
 * do_search trims both names and passes them to search_routes under "search_path", together with
 * the edits and labels used to check them; the results fill the grid and its count label.
 */
#include "ui/station/frm_path_search.h"

#include "ui/common/typed_text.h"
#include "ui/pickers/frm_search_station.h"
#include "ui/station/route_grid.h"
#include "ui/station/route_search.h"
#include "ui_frm_path_search.h"

namespace ui {

TFrm_path_search::TFrm_path_search(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_path_search>())
{
    ui_->setupUi(this);
    use_route_font(*this);
    setFixedSize(777, 421);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_path_search::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrm_path_search::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFrm_path_search::do_search);
    connect(ui_->Button4, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFrm_path_search::~TFrm_path_search() = default;

void TFrm_path_search::FormCreate()
{
    // One picker serves both ends, so it keeps its state between the two picks.
    _Frm_search_station = new TFrm_search_station(dm_, this);
    setup_route_grid(*ui_->StringGrid1);
}

void TFrm_path_search::Button1Click()
{
    if (_Frm_search_station->exec() == QDialog::Accepted)
        ui_->Edit1->setText(_Frm_search_station->address_3);
}

void TFrm_path_search::Button2Click()
{
    if (_Frm_search_station->exec() == QDialog::Accepted)
        ui_->Edit2->setText(_Frm_search_station->address_3);
}

void TFrm_path_search::do_search()
{
    // The trimmed names are both sent and checked, so a name of blanks counts as empty.
    const QString from = trim_blanks(ui_->Edit1->text());
    const QString to = trim_blanks(ui_->Edit2->text());
    search_routes(dm_,
                  {QStringLiteral("search_path"),
                   from,
                   to,
                   {{ui_->Edit1, QStringLiteral("始发站"), from}, {ui_->Edit2, QStringLiteral("终点站"), to}}},
                  *ui_->StringGrid1, *ui_->Label_count);
}

} // namespace ui
