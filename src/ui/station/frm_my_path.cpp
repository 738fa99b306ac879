/*
 * Runs the "我的路线" dialog. On creation it sets up the grid, reads the user's routes with the
 * "get_station_path" data action, and makes one edit dialog that serves both new and changed
 * routes. Adding, editing (by button or double-click) and deleting each send a change through
 * change_route. tell_and_reload then reports any failure and reads the list again only when the
 * change reached the server. After a save, the row of the saved route's end station is selected.
 */
#include "ui/station/frm_my_path.h"

#include "datamodule/tdm.h"
#include "ui/common/actions_off.h"
#include "ui/common/message_box.h"
#include "ui/station/data_action_reply.h"
#include "ui/station/frm_my_path_edit.h"
#include "ui/station/route_action.h"
#include "ui/station/route_grid.h"
#include "ui_frm_my_path.h"

namespace ui {

TFrm_my_path::TFrm_my_path(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_my_path>())
{
    ui_->setupUi(this);
    use_route_font(*this);
    setFixedSize(777, 421);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_my_path::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrm_my_path::Button2Click);
    connect(ui_->Button_edit, &QPushButton::clicked, this, &TFrm_my_path::Button_editClick);
    connect(ui_->Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->StringGrid1, &QTableWidget::doubleClicked, this, &TFrm_my_path::StringGrid1DblClick);
    FormCreate();
}

TFrm_my_path::~TFrm_my_path() = default;

void TFrm_my_path::FormCreate()
{
    setup_route_grid(*ui_->StringGrid1);
    get_data();
    // The edit dialog is a child of this one, so Qt deletes it with this dialog; set_data prepares
    // it again before each use.
    _Frm_my_path_edit = new TFrm_my_path_edit(dm_, this);
}

QString TFrm_my_path::user() const
{
    return QString::fromStdString(dm_.client().user());
}

// A list that could not be read stays as it was: nothing says the routes are gone.
void TFrm_my_path::get_data()
{
    const ActionsOff off(*this);
    const ActionReply reply = data_action(dm_, QStringLiteral("get_station_path"), user());
    if (!reply.text) {
        show_info(reply.failure_report(QStringLiteral("读取")));
        return;
    }
    // fill_route_grid returns how many routes it put in the grid; the label shows that count as
    // "共N条".
    const int count = fill_route_grid(*ui_->StringGrid1, *reply.text);
    ui_->Label_count->setText(QStringLiteral("共%1条").arg(count));
}

void TFrm_my_path::goto_station(const QString& name)
{
    const auto& grid = *ui_->StringGrid1;
    // The match is by contains, not equality, so the first row whose end station includes name
    // wins; when no row matches, the selection stays as it was.
    for (int row = 0; row < grid.rowCount(); ++row)
        if (route_cell(grid, row, 1).contains(name)) {
            ui_->StringGrid1->selectRow(row);
            return;
        }
}

// A change that never left changed nothing: the list is not read again, which on a line that
// is down would only bring a second failure.
bool TFrm_my_path::tell_and_reload(const RouteChange& change)
{
    if (!change.failure.isEmpty())
        show_info(change.failure);
    if (!change.reached)
        return false;
    get_data();
    return true;
}

void TFrm_my_path::edit_and_save(const QString& line)
{
    _Frm_my_path_edit->set_data(line);
    if (_Frm_my_path_edit->exec() != QDialog::Accepted)
        return;
    const ActionsOff off(*this);
    // The saved route is looked up only after tell_and_reload, because get_data refills the grid
    // and a selection made earlier would be lost.
    if (tell_and_reload(change_route(dm_, QStringLiteral("save"), user(), _Frm_my_path_edit->get_str())))
        goto_station(_Frm_my_path_edit->end_station());
}

void TFrm_my_path::Button1Click()
{
    // An empty line makes the edit dialog prepare a new route.
    edit_and_save({});
}

void TFrm_my_path::Button_editClick()
{
    const QString line = route_line_of_row(*ui_->StringGrid1, ui_->StringGrid1->currentRow());
    // When route_line_of_row gives no line, as with no usable row selected, no dialog opens.
    if (!line.isEmpty())
        edit_and_save(line);
}

void TFrm_my_path::StringGrid1DblClick()
{
    // A double-click takes the same path as the edit button.
    ui_->Button_edit->click();
}

void TFrm_my_path::Button2Click()
{
    const int row = ui_->StringGrid1->currentRow();
    // Column 1 holds the end station; an empty cell means there is no route to delete.
    const QString end = route_cell(*ui_->StringGrid1, row, 1);
    if (end.isEmpty())
        return;
    if (!ask_yes_no(QStringLiteral("你是否确定删除“") + end + QStringLiteral("”")))
        return;
    const ActionsOff off(*this);
    // The delete sends the row's whole record line, not just its end station.
    tell_and_reload(change_route(dm_, QStringLiteral("delete"), user(), route_line_of_row(*ui_->StringGrid1, row)));
}

} // namespace ui
