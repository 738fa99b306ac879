/*
 * A base dialog that lists the user's records; subclasses supply edit_record. The layout gives the
 * caption, size, list action, delete action and columns. The list loads once after the dialog is
 * first shown, and again after an accepted add or edit and after a delete that may have changed
 * something. Each row keeps its whole record line on its first cell, so selected can return both
 * the shown cells and the line.
 */
#include "ui/station/frm_record_list.h"

#include "ui/common/actions_off.h"
#include "ui/common/message_box.h"
#include "ui/station/blank_row.h"
#include "ui/station/data_action_reply.h"
#include "ui/station/user_id.h"

#include "ui_frm_record_list.h"

#include <QHeaderView>
#include <QTimer>

namespace ui {
namespace {

// Item data role under which column 0 keeps the row's whole record line.
constexpr int line_role = Qt::UserRole;

} // namespace

TFrm_record_list::TFrm_record_list(datamodule::TDM& dm, RecordListLayout layout, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::TFrm_record_list>())
    , dm_(dm)
    , layout_(std::move(layout))
{
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(layout_.caption);
    setFixedSize(layout_.size);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_record_list::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrm_record_list::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFrm_record_list::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFrm_record_list::~TFrm_record_list() = default;

void TFrm_record_list::FormCreate()
{
    auto* grid = ui_->StringGrid1;
    grid->setColumnCount(static_cast<int>(layout_.columns.size()));
    QStringList titles;
    for (const auto& c : layout_.columns)
        titles << c.title;
    grid->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < grid->columnCount(); ++i)
        grid->setColumnWidth(i, layout_.columns[i].width);
    // The last column stretches to fill any width left after the set widths.
    grid->horizontalHeader()->setStretchLastSection(true);
    // One empty row until the first load.
    grid->setRowCount(1);
}

// The list loads once the dialog is on screen, so that the user sees it while waiting.
void TFrm_record_list::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activated_ keeps a dialog that is shown again from reading the list again.
    if (activated_)
        return;
    activated_ = true;
    // A zero timeout runs the load after control returns to the event loop, once the show has been
    // handled.
    QTimer::singleShot(0, this, &TFrm_record_list::do_search);
}

// A list that could not be read stays as it was: nothing says the records are gone.
void TFrm_record_list::do_search()
{
    const ActionsOff off(*this);
    const ActionReply reply = data_action(dm_, layout_.list_action, user_id_text(dm_));
    if (!reply.text) {
        show_info(reply.failure_report(QStringLiteral("读取")));
        return;
    }
    const QStringList lines = reply_lines(*reply.text);
    auto* grid = ui_->StringGrid1;
    // An empty reply goes to show_blank_row, and no row is filled.
    if (lines.isEmpty()) {
        show_blank_row(*grid);
        return;
    }
    // The current row is kept when it still exists: with row 5 selected and 3 rows now read, row 0
    // is selected instead.
    const int keep = grid->currentRow();
    grid->clearContents();
    grid->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        fill_row(i, lines[i]);
    grid->setCurrentCell(keep >= 0 && keep < grid->rowCount() ? keep : 0, 0);
}

void TFrm_record_list::fill_row(int row, const QString& line)
{
    const RecordLine record(line);
    auto* grid = ui_->StringGrid1;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Each column shows the record field its layout names, so column order need not follow
        // field order.
        auto* item = new QTableWidgetItem(record.field(layout_.columns[c].field));
        if (c == 0)
            item->setData(line_role, line);
        grid->setItem(row, c, item);
    }
}

std::optional<SelectedRecord> TFrm_record_list::selected() const
{
    const auto* grid = ui_->StringGrid1;
    const int row = grid->currentRow();
    const auto* key = row >= 0 ? grid->item(row, 0) : nullptr;
    // A missing or empty first cell, as in the blank row, counts as no selection.
    if (!key || key->text().isEmpty())
        return std::nullopt;
    SelectedRecord s;
    for (int c = 0; c < grid->columnCount(); ++c)
        s.cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    s.line = RecordLine(key->data(line_role).toString());
    return s;
}

void TFrm_record_list::Button1Click()
{
    if (edit_record(nullptr))
        do_search();
}

void TFrm_record_list::Button2Click()
{
    const auto s = selected();
    if (!s)
        return;
    // The server's answer to a delete is never shown: the reloaded list tells. A delete that
    // never left changed nothing; one whose answer was lost may have, so the list is read again.
    const ActionsOff off(*this);
    // The delete is keyed by the first shown cell.
    const ActionReply reply = data_action(dm_, layout_.delete_action, s->cells[0]);
    if (!reply.text)
        show_info(reply.change_report(QStringLiteral("删除")));
    if (reply.text || reply.outcome_unknown())
        do_search();
}

void TFrm_record_list::Button3Click()
{
    const auto s = selected();
    // &*s points into the optional, which lives until this function returns.
    if (s && edit_record(&*s))
        do_search();
}

} // namespace ui
