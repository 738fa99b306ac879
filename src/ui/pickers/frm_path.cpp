/*
 * Dialog that asks the data module for routes from the station in Edit1 to the region chosen in
 * three cascading combo boxes. The station limit comes from the radio buttons and a flag from
 * CheckBox1. Choosing a province refills the cities. Choosing a city refills the counties and
 * queries. A county, the check box or a radio button queries again. get_path guards against
 * re-entry and repeats until no change arrived during the wait, then list_routes shows the routes
 * or one explanatory line. The host reads the choice back through selected_route.
 */
#include "ui/pickers/frm_path.h"

#include "datamodule/region_lists.h"
#include "datamodule/tdm.h"
#include "platform/string_list.h"
#include "platform/text.h"
#include "ui/common/typed_text.h"
#include "ui/pickers/combo_popup.h"
#include "ui_frm_path.h"

#include <QMetaObject>

namespace ui {

namespace {
// Refills a choose-only list and leaves it without a selection.
void fill(QComboBox& box, const platform::StringList& names)
{
    box.clear();
    for (std::size_t i = 0; i < names.count(); ++i)
        box.addItem(QString::fromStdString(names[i]));
    // With no selection the box's text is empty until the user chooses.
    box.setCurrentIndex(-1);
    // The popup is widened only after all items are in, since its width depends on the longest
    // one.
    fit_popup_to_items(box);
}

void fill_cities(QComboBox& box, const std::string& province)
{
    platform::StringList names;
    datamodule::fill_city_list(province, names);
    fill(box, names);
}

void fill_counties(QComboBox& box, const std::string& city_key)
{
    platform::StringList names;
    // The county list is keyed by the province and city names run together.
    datamodule::fill_xian_list(city_key, names);
    fill(box, names);
}

} // namespace

TFrm_path::TFrm_path(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_path>())
{
    ui_->setupUi(this);
    // A fixed-size dialog whose title bar offers only the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    FormCreate();

    connect(ui_->cboToCity1, &QComboBox::activated, this, &TFrm_path::cboToCity1Change);
    connect(ui_->cboToCity2, &QComboBox::activated, this, &TFrm_path::cboToCity2Change);
    connect(ui_->cboToCity3, &QComboBox::activated, this, &TFrm_path::get_path);
    connect(ui_->CheckBox1, &QCheckBox::clicked, this, &TFrm_path::get_path);
    for (auto* radio : {ui_->RadioButton1, ui_->RadioButton2, ui_->RadioButton3, ui_->RadioButton4, ui_->RadioButton5,
                        ui_->RadioButton6})
        connect(radio, &QRadioButton::clicked, this, &TFrm_path::get_path);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_path::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_path::~TFrm_path() = default;

void TFrm_path::FormCreate()
{
    // The client's user field, which the login sets to the station name, is the route's start.
    ui_->Edit1->setText(QString::fromStdString(dm_.client().user()));
    platform::StringList provinces;
    datamodule::fill_province_list(provinces);
    fill(*ui_->cboToCity1, provinces);
}

void TFrm_path::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing queries; later showings keep the last list and choice.
    if (activated_)
        return;
    activated_ = true;
    // Queried once the dialog is on screen, so that the user sees the wait.
    QMetaObject::invokeMethod(this, &TFrm_path::get_path, Qt::QueuedConnection);
}

void TFrm_path::set_to(const QString& province, const QString& city, const QString& county)
{
    // findText gives -1 for an unknown name, which clears the selection, so the cities are then
    // filled for an empty province.
    ui_->cboToCity1->setCurrentIndex(ui_->cboToCity1->findText(province, Qt::MatchExactly));
    fill_cities(*ui_->cboToCity2, trimmed_utf8(ui_->cboToCity1->currentText()));
    ui_->cboToCity2->setCurrentIndex(ui_->cboToCity2->findText(city, Qt::MatchExactly));
    fill_counties(*ui_->cboToCity3,
                  trimmed_utf8(ui_->cboToCity1->currentText()) + trimmed_utf8(ui_->cboToCity2->currentText()));
    ui_->cboToCity3->setCurrentIndex(ui_->cboToCity3->findText(county, Qt::MatchExactly));
}

void TFrm_path::cboToCity1Change()
{
    fill_cities(*ui_->cboToCity2, trimmed_utf8(ui_->cboToCity1->currentText()));
    // No query here: the city is not yet chosen, so its list opens at once for the next choice.
    ui_->cboToCity2->showPopup();
}

void TFrm_path::cboToCity2Change()
{
    fill_counties(*ui_->cboToCity3,
                  trimmed_utf8(ui_->cboToCity1->currentText()) + trimmed_utf8(ui_->cboToCity2->currentText()));
    // The county list opens only when there are counties. The query below runs either way, so a
    // city without counties is queried at once.
    if (ui_->cboToCity3->count() > 0)
        ui_->cboToCity3->showPopup();
    get_path();
}

void TFrm_path::get_path()
{
    // A call made while a query waits only marks that the loop below must ask again.
    if (querying_) {
        query_again_ = true;
        return;
    }
    querying_ = true;
    datamodule::PathOutcome reply;
    // If the user changes the city during a query, query_again_ is set and the loop asks with the
    // new values. The earlier reply is dropped and only the last is listed.
    do {
        query_again_ = false;
        // The old routes go before the wait line appears, so no stale route can be chosen
        // meanwhile.
        _path.clear();
        ui_->ListBox1->clear();
        ui_->ListBox1->addItem(QStringLiteral("正在计算中转路线......"));
        ui_->ListBox1->setCurrentRow(-1);
        reply = query_routes();
    } while (query_again_);
    querying_ = false;
    list_routes(reply);
}

datamodule::PathOutcome TFrm_path::query_routes() const
{
    // For example, province "A", city "B" and county "C" give "AB", then "AB\tC" once the county
    // is added.
    std::string s_to = trimmed_utf8(ui_->cboToCity1->currentText() + ui_->cboToCity2->currentText());
    std::string county = trimmed_utf8(ui_->cboToCity3->currentText());
    if (!county.empty())
        s_to += "\t" + county;
    // Passes the start station, the destination, the station limit and the check box as 1 or 0.
    return dm_.get_path(trimmed_utf8(ui_->Edit1->text()), s_to, get_max_path(), ui_->CheckBox1->isChecked() ? 1 : 0);
}

void TFrm_path::list_routes(const datamodule::PathOutcome& reply)
{
    _path = read_route_lines(reply.routes);
    ui_->ListBox1->clear();
    for (const auto& route : _path)
        ui_->ListBox1->addItem(QString::fromStdString(route.display));
    // The OK button follows the reply's raw route text, not the number of lines read from it.
    ui_->Button1->setEnabled(!reply.routes.empty());
    if (ui_->ListBox1->count() > 0) {
        // The first route is chosen by default.
        ui_->ListBox1->setCurrentRow(0);
        return;
    }
    // Without an answer nothing is known about the routes: saying there is none would mislead.
    ui_->ListBox1->addItem(reply.failure.empty()
                               ? QStringLiteral("没有相应的中转路线")
                               : QStringLiteral("查询中转路线失败：") + QString::fromStdString(reply.failure));
    ui_->ListBox1->setCurrentRow(-1);
}

// The first checked button in this order decides: 4 gives 5, 3 gives 4, 2 gives 3, 6 gives 2, 1
// gives 1, and any other gives 10.
int TFrm_path::get_max_path() const
{
    if (ui_->RadioButton4->isChecked())
        return 5;
    if (ui_->RadioButton3->isChecked())
        return 4;
    if (ui_->RadioButton2->isChecked())
        return 3;
    if (ui_->RadioButton6->isChecked())
        return 2;
    if (ui_->RadioButton1->isChecked())
        return 1;
    return 10;
}

// Only a listed route counts: the wait line and the "no route" line are never a choice.
const RouteLine* TFrm_path::selected_route() const
{
    int row = ui_->ListBox1->currentRow();
    // While a query runs, the list holds only the wait line, so no row can be a route.
    if (querying_ || row < 0 || static_cast<std::size_t>(row) >= _path.size())
        return nullptr;
    return &_path[static_cast<std::size_t>(row)];
}

QString TFrm_path::get_select_path() const
{
    const RouteLine* route = selected_route();
    // The route's names are returned with surrounding blanks trimmed.
    return route ? QString::fromStdString(std::string(platform::trim_blanks(route->names))) : QString();
}

QString TFrm_path::get_select_path_city_id() const
{
    const RouteLine* route = selected_route();
    return route ? QString::fromStdString(route->city_ids) : QString();
}

void TFrm_path::Button1Click()
{
    // Without a chosen route the dialog ends as Rejected, so the host reads nothing.
    if (selected_route())
        accept();
    else
        reject();
}

} // namespace ui
