/*
 * Shows the client's city or county feed in a grid and keeps it in step by polling on each timer
 * call. do_on_timer shows pending list changes on every call, but compares counters at most once
 * every 500 ms. It compares the client's city, county, highest flow number and feed reloads, and
 * the list's count, with what note_feed last saved. Another place rebinds the model, changed
 * counters tell the list it changed, and otherwise the visible rows are repainted every 3 s.
 * Timers do nothing until attach has supplied the data module.
 */
#include "ui/waybills/frame_city_msg.h"

#include "datamodule/tdm.h"
#include "protocol/client.h"
#include "ui/waybills/frame_msg_list.h"
#include "ui/waybills/frm_viewmsg.h"

#include "ui_frame_city_msg.h"

#include <QTableView>

namespace ui {

namespace {

constexpr std::int64_t timer_gap_ms = 500;
constexpr std::int64_t repaint_gap_ms = 3000;

} // namespace

TFrame_city_msg::TFrame_city_msg(QWidget* parent)
    : QWidget(parent)
    , _ui(std::make_unique<Ui::TFrame_city_msg>())
    , _last_timer_time(platform::now() - platform::one_day)
    , _last_invalidate_time(_last_timer_time)
{
    _ui->setupUi(this);
    connect(&_ui->Frame_msg_list1->grid(), &QTableView::doubleClicked, this, &TFrame_city_msg::grid_dbl_click);
}

TFrame_city_msg::~TFrame_city_msg() = default;

void TFrame_city_msg::attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg)
{
    _dm = &dm;
    _go_to_my_msg = std::move(go_to_my_msg);
    _ui->Frame_msg_list1->attach(dm);
}

void TFrame_city_msg::set_title(const QString& s)
{
    _ui->Label1->setText(s);
}

const protocol::TClientMsg* TFrame_city_msg::get_msg_by_row(int row) const
{
    return _ui->Frame_msg_list1->model().msg_at(row);
}

void TFrame_city_msg::do_on_timer()
{
    if (!_dm)
        return;
    TFrame_msg_list& list = *_ui->Frame_msg_list1;
    list.show_changes();
    platform::TDateTime now = platform::now();
    if (platform::milliseconds_between(now, _last_timer_time) < timer_gap_ms)
        return;
    _last_timer_time = now;
    const protocol::TClient& client = _dm->client();
    // A change of city or county is tested first, because the counters of another list would mean
    // nothing against the saved ones.
    if (client.city_id() != _last_city_id || client.xian_id() != _last_xian_id) {
        rebind();
    } else if (client.city_flow_no_max() != _last_city_flow_no || list.model().list_count() != _last_msg_count ||
               client.city_feed_reloads() != _last_feed_reloads) {
        list.list_changed();
        note_feed();
    } else if (platform::milliseconds_between(now, _last_invalidate_time) > repaint_gap_ms) {
        list.refresh_visible_rows();
        _last_invalidate_time = now;
    }
}

// Another city or county: the grid shows another list. The grid is bound to the client's own
// list, whose waybills are never copied.
void TFrame_city_msg::rebind()
{
    const protocol::TClient& client = _dm->client();
    WaybillTableModel& model = _ui->Frame_msg_list1->model();
    // A county code above 0 takes precedence over the city.
    if (client.xian_id() > 0)
        model.bind_newest_last(client.client_msg_xian());
    else
        model.bind_newest_last(client.client_msg_city());
    _last_invalidate_time = platform::now();
    note_feed();
}

void TFrame_city_msg::note_feed()
{
    const protocol::TClient& client = _dm->client();
    _last_city_flow_no = client.city_flow_no_max();
    _last_city_id = client.city_id();
    _last_xian_id = client.xian_id();
    _last_feed_reloads = client.city_feed_reloads();
    _last_msg_count = _ui->Frame_msg_list1->model().list_count();
    // A county shows how many waybills its list holds; a city shows its highest flow number plus
    // one, so 41 gives "共42条".
    if (client.xian_id() > 0)
        _ui->Label_count->setText(QStringLiteral("最近%1条").arg(_last_msg_count));
    else
        _ui->Label_count->setText(QStringLiteral("共%1条").arg(_last_city_flow_no + 1));
}

// The waybill of the row double-clicked, which is the row that the press chose.
void TFrame_city_msg::grid_dbl_click(const QModelIndex& index)
{
    const protocol::TClientMsg* msg = _ui->Frame_msg_list1->model().msg_at(index.row());
    if (!msg)
        return;
    // One view form is made on the first double-click, parented to this frame, and reused for
    // every later one.
    if (!_Frm_viewmsg)
        _Frm_viewmsg = new TFrm_viewmsg(*_dm, _go_to_my_msg, this);
    _Frm_viewmsg->set_msg(*msg);
    _Frm_viewmsg->refresh_msg();
}

} // namespace ui
