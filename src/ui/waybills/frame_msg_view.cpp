/*
 * Implements the waybill detail frame. set_msg stores a clone of the waybill together with its
 * sub-waybills, fills the memos, the route edit, the sub-waybill grid and the status timeline,
 * then enables step buttons through set_action. Each step click goes through press, which disables
 * the step buttons while the action runs and restores them through a scope guard. status_step then
 * asks for confirmation and sends the status change. Any emitted action other than a caption sets
 * stale_, which keeps the step buttons disabled until the next set_msg.
 */
#include "ui/waybills/frame_msg_view.h"

#include "datamodule/tdm.h"
#include "platform/text.h"
#include "platform/whole_number.h"
#include "protocol/client_msg.h"
#include "protocol/waybill_states.h"
#include "ui/common/failure_text.h"
#include "ui/common/message_box.h"
#include "ui/waybills/msg_view_texts.h"
#include "ui/waybills/status_track.h"
#include "ui/waybills/transfer_split.h"
#include "ui_frame_msg_view.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTextDocument>

namespace ui {
namespace {

// Grid rows and the grid header are both 20 px high.
constexpr int grid_row_height = 20;
constexpr int path_panel_with_grid = 105;
// Without a grid, the path panel is this value minus the grid's height: a 60 px grid gives a 40 px
// panel.
constexpr int path_panel_without_grid = 100;
// CJK faces run taller than the screens were laid out for; these sizes keep every memo line,
// grid row and timeline row inside its box.
constexpr int memo_font_px = 12;
constexpr int grid_font_px = 12;
constexpr int track_font_px = 11;

// Takes the font by value and returns it with only the pixel size changed.
QFont sized(QFont f, int px)
{
    f.setPixelSize(px);
    return f;
}

// A value of the user record that is a whole number, 0 otherwise.
std::int32_t user_number(const datamodule::TDM* dm, std::string_view name)
{
    // Before attach, every user value reads as 0.
    if (!dm)
        return 0;
    // A missing or non-numeric value also gives 0.
    return platform::whole_number<std::int32_t>(dm->client().user_info().value(name)).value_or(0);
}

// Draws the button's new state at once. Under X11 an update asked for here is lost when the
// main window switches to the own waybills in the same pass (after a won deal), and the
// disabled button stays drawn as pressable.
void set_enabled(QPushButton* button, bool enabled)
{
    // Returning on an unchanged state avoids a forced repaint on every set_action.
    if (button->isEnabled() == enabled)
        return;
    button->setEnabled(enabled);
    // repaint draws at once, unlike update; a hidden button gets drawn when it is shown.
    if (button->isVisible())
        button->repaint();
}

} // namespace

TFrame_msg_view::TFrame_msg_view(QWidget* parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFrame_msg_view>())
{
    ui_->setupUi(this);
    // The frame's base size is 15 px; the memos, the timeline and the grid are set smaller below.
    setFont(sized(font(), 15));
    for (auto* memo : {ui_->Memo1, ui_->Memo2, ui_->Memo3, ui_->Memo4}) {
        memo->setFont(sized(font(), memo_font_px));
        // A 1 px margin and no scroll bar let the text use the whole memo box.
        memo->document()->setDocumentMargin(1);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ui_->Image_status->setFont(sized(font(), track_font_px));
    auto* grid = ui_->StringGrid1;
    grid->setFont(sized(font(), grid_font_px));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("时间"), QStringLiteral("始发站"), QStringLiteral("终点站"), QStringLiteral("目前状态")});
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(166, 202, 240); }"));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(grid_row_height);
    grid->verticalHeader()->setDefaultSectionSize(grid_row_height);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setFixedHeight(grid_row_height);
    // Wide enough for a whole date and time.
    const int widths[] = {150, 160, 158, 101};
    // The four columns are time, start station, end station and current state.
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, widths[c]);
    connect_handlers();
}

TFrame_msg_view::~TFrame_msg_view() = default;

void TFrame_msg_view::connect_handlers()
{
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TFrame_msg_view::btnCancelClick);
    connect(ui_->Button7, &QPushButton::clicked, this, &TFrame_msg_view::Button7Click);
    connect(ui_->button1, &QPushButton::clicked, this, &TFrame_msg_view::button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrame_msg_view::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFrame_msg_view::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TFrame_msg_view::Button4Click);
    connect(ui_->Button5, &QPushButton::clicked, this, &TFrame_msg_view::Button5Click);
    connect(ui_->Button6, &QPushButton::clicked, this, &TFrame_msg_view::Button6Click);
    connect(ui_->StringGrid1, &QTableWidget::cellClicked, this, &TFrame_msg_view::StringGrid1Click);
}

void TFrame_msg_view::attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg)
{
    dm_ = &dm;
    go_to_my_msg_ = std::move(go_to_my_msg);
}

void TFrame_msg_view::set_msg(const protocol::TClientMsg& msg, std::vector<protocol::TClientMsg> sub_msg)
{
    // _msg holds a clone of a local copy, so the frame keeps no reference to the caller's waybill.
    protocol::TClientMsg copy = msg;
    _msg = copy.clone();
    _msg_sub = std::move(sub_msg);
    // The split progress is worked out once per waybill; set_action reads it to decide on Button4.
    _split = split_progress(*_msg, _msg_sub);
    // A newly shown waybill is no longer stale, so its steps may be offered again.
    stale_ = false;
    ui_->Memo1->setPlainText(goods_text(*_msg));
    ui_->Memo2->setPlainText(sender_text(*_msg));
    ui_->Memo3->setPlainText(receiver_text(*_msg));
    ui_->Memo4->setPlainText(vehicle_text(*_msg));
    ui_->Edit1->setText(QString::fromUtf8(_msg->path()));
    // This must come after _split is assigned and stale_ is reset.
    set_action(*_msg);
    const QString caption = QStringLiteral("运单详细信息");
    setWindowTitle(caption);
    do_action(FrameAction::caption, caption);
    ui_->Label3->setText(QStringLiteral("运单号:") +
                         QString::fromStdString(protocol::msg_id_to_str(_msg->time(), _msg->id())));
    show_sub_msg_grid();
    draw_status_track(*_msg, _msg_sub);
}

void TFrame_msg_view::show_sub_msg_grid()
{
    auto* grid = ui_->StringGrid1;
    if (_msg_sub.empty()) {
        ui_->Panel_path->setFixedHeight(path_panel_without_grid - grid->height());
        grid->hide();
        return;
    }
    ui_->Panel_path->setFixedHeight(path_panel_with_grid);
    grid->show();
    // Without attach, states are read for an empty station name.
    const std::string station = dm_ ? dm_->client().user() : std::string();
    grid->setRowCount(static_cast<int>(_msg_sub.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        const auto& sub = _msg_sub[static_cast<std::size_t>(row)];
        const QString cells[] = {date_time_text(sub.time()), QString::fromUtf8(sub.station_from()),
                                 QString::fromUtf8(sub.station_to()),
                                 QString::fromStdString(sub.get_msg_state(station))};
        for (int col = 0; col < 4; ++col) {
            // The grid owns the items; setItem replaces any item left from the previous waybill.
            auto* item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(row, col, item);
        }
    }
}

void TFrame_msg_view::set_action(const protocol::TClientMsg& msg)
{
    const std::string station = dm_ ? dm_->client().user() : std::string();
    // next_step yields a single step for this station, so at most one of the five step buttons
    // below is enabled.
    const auto step = protocol::next_step(msg, station, user_city());
    // A waybill with a route shows the route panel; one without shows the panel for choosing a
    // route.
    const bool path = msg.have_path();
    ui_->Panel_path->setVisible(path);
    ui_->Panel_select_path->setVisible(!path);
    // No step may start while another is running, or after an action until a new set_msg.
    const bool may_act = !acting_ && !stale_;
    const std::pair<protocol::WaybillStep, QPushButton*> buttons[] = {
        {protocol::WaybillStep::deal, ui_->Button5},    {protocol::WaybillStep::receive, ui_->Button7},
        {protocol::WaybillStep::depart, ui_->button1},  {protocol::WaybillStep::arrive, ui_->Button2},
        {protocol::WaybillStep::deliver, ui_->Button3},
    };
    for (const auto& [button_step, button] : buttons)
        set_enabled(button, may_act && step == button_step);
    // The approval follows the split, which may stand half done.
    set_enabled(ui_->Button4, may_act && transfer_approval_offered(msg, _split, station));
    // Button6 depends only on a running action, not on staleness.
    set_enabled(ui_->Button6, !acting_);
}

void TFrame_msg_view::set_mode_read()
{
    const QString caption = QStringLiteral("货物信息");
    setWindowTitle(caption);
    do_action(FrameAction::caption, caption);
}

void TFrame_msg_view::draw_status_track(const protocol::TClientMsg& msg, std::span<const protocol::TClientMsg> sub_msg)
{
    // The timeline is painted into an image, and the label is resized to fit it.
    const QImage track = paint_status_track(status_track_lines(msg, sub_msg), ui_->Image_status->font());
    ui_->Image_status->setPixmap(QPixmap::fromImage(track));
    ui_->Image_status->resize(track.size());
}

void TFrame_msg_view::do_action(FrameAction action, const QString& v)
{
    // Emitting a caption changes only titles, so it leaves the waybill current.
    if (action != FrameAction::caption)
        stale_ = true;
    emit DoActionEvent(this, action, v);
}

void TFrame_msg_view::press(const QPushButton* button, const std::function<void()>& action)
{
    // A click on a button that set_action has disabled does nothing, as does any click before
    // set_msg or attach.
    if (!_msg || !dm_ || !button->isEnabled())
        return;
    // The buttons are disabled before the action, because the confirm dialog and the wait keep
    // events running and a second click could start another step.
    acting_ = true;
    set_action(*_msg);
    // The guard re-enables the buttons on every way out of the action, including an early return.
    const auto release = qScopeGuard([this] {
        acting_ = false;
        set_action(*_msg);
    });
    action();
}

// Sets only as many columns as widths holds, starting at column 0.
void TFrame_msg_view::set_grid_column_widths(std::span<const int> widths)
{
    for (std::size_t c = 0; c < widths.size(); ++c)
        ui_->StringGrid1->setColumnWidth(static_cast<int>(c), widths[c]);
}

void TFrame_msg_view::btnCancelClick()
{
    do_action(FrameAction::cancel, {});
}

bool TFrame_msg_view::confirm_step(const QPushButton* button)
{
    return ask_yes_no(QStringLiteral("你是否确定“") + button->text() + QStringLiteral("”"));
}

void TFrame_msg_view::status_step(const QPushButton* button, protocol::WaybillStep step)
{
    press(button, [this, button, step] {
        if (!confirm_step(button))
            return;
        // step_rule supplies the server code and caption; the caption is converted with an
        // explicit length.
        const auto& rule = protocol::step_rule(step);
        // Done is emitted whenever the server answered, even with a refusal; it is skipped only
        // when the outcome is unknown.
        if (change_status(rule.code, QString::fromUtf8(rule.caption.data(), qsizetype(rule.caption.size()))))
            do_action(FrameAction::done, {});
    });
}

void TFrame_msg_view::Button7Click()
{
    status_step(ui_->Button7, protocol::WaybillStep::receive);
}
void TFrame_msg_view::button1Click()
{
    status_step(ui_->button1, protocol::WaybillStep::depart);
}
void TFrame_msg_view::Button2Click()
{
    status_step(ui_->Button2, protocol::WaybillStep::arrive);
}
void TFrame_msg_view::Button3Click()
{
    status_step(ui_->Button3, protocol::WaybillStep::deliver);
}

bool TFrame_msg_view::change_status(std::int32_t code, const QString& name)
{
    auto& client = dm_->client();
    // The wait lasts at most request_timeout_ms.
    const protocol::WaitResult r = client.change_status_and_wait(_msg->id(), code, datamodule::TDM::request_timeout_ms);
    if (r.outcome_unknown()) {
        report_unknown_outcome(name);
        return false;
    }
    // Success needs an answer whose v is at least 1, and only then does the local copy take the
    // new status.
    const bool ok = r && r->v >= 1;
    if (ok)
        client.change_status_local(_msg->id(), code);
    show_info(name + (ok ? QStringLiteral("成功") : failure_text(r)));
    return true;
}

void TFrame_msg_view::report_unknown_outcome(const QString& step)
{
    // The waybill is registered for the status refresh, as painting it in the grid would do.
    dm_->client().add_flow_no_refresh(_msg->id());
    show_info(step + QStringLiteral("结果未知：服务器没有及时回答。将重新读取运单，请查看它现在的状态。"));
    // Reload asks the host to read the waybill again; it also marks this frame stale.
    do_action(FrameAction::reload, {});
}

void TFrame_msg_view::StringGrid1Click()
{
    // currentRow gives -1 when there is no current row, which the check below rejects.
    const int i = ui_->StringGrid1->currentRow();
    if (i >= 0 && static_cast<std::size_t>(i) < _msg_sub.size())
        draw_status_track(_msg_sub[static_cast<std::size_t>(i)], {});
}

std::int32_t TFrame_msg_view::user_id() const
{
    // The next three getters read the user record through user_number, so each gives 0 before
    // attach or when the value is not a number.
    return user_number(dm_, "User_id");
}

std::int32_t TFrame_msg_view::user_city() const
{
    return user_number(dm_, "User_cityid");
}

std::int32_t TFrame_msg_view::user_county() const
{
    return user_number(dm_, "User_addressid");
}

} // namespace ui
