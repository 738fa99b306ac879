#include "ui/waybills/frame_search_msg.h"

#include "datamodule/tdm.h"
#include "platform/event_hook.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "ui/common/typed_input.h"
#include "ui/waybills/frm_viewmsg.h"
#include "ui/waybills/waybill_match.h"

#include "ui_frame_search_msg.h"

#include <QTableView>

#include <algorithm>
#include <limits>

namespace ui {

namespace {

constexpr std::int64_t timer_gap_ms = 500;
constexpr std::int64_t repaint_gap_ms = 3000;
constexpr std::size_t page_size = 50;
constexpr std::int64_t no_end_id = std::numeric_limits<std::int64_t>::max();

QString title_of(const SearchParam& p)
{
    QString title;
    std::string places = protocol::join_address(p.to_1, p.to_2, p.to_3, p.to_4);
    if (!places.empty())
        title = QStringLiteral("到达:") + QString::fromStdString(places);
    if (!p.keyword.empty()) {
        if (!title.isEmpty())
            title += QLatin1Char(' ');
        title += QStringLiteral("关键字:") + QString::fromStdString(p.keyword);
    }
    return title.isEmpty() ? QStringLiteral("查询") : title;
}

} // namespace

TFrame_search_msg::TFrame_search_msg(QWidget* parent)
    : QWidget(parent)
    , _ui(std::make_unique<Ui::TFrame_search_msg>())
    , _on_timer_time(platform::now() - platform::one_day)
    , _last_invalidate_time(_on_timer_time)
{
    _ui->setupUi(this);
    _ui->Frame_msg_list1->model().bind_in_order(_msg_list);
    _ui->Frame_msg_list1->set_on_painted([this](int, const protocol::TClientMsg& msg) { on_row_painted(msg); });
    connect(&_ui->Frame_msg_list1->grid(), &QTableView::doubleClicked, this, &TFrame_search_msg::grid_dbl_click);
    _ui->Frame_select_statue1->set_on_change([this] { re_search(); });
}

TFrame_search_msg::~TFrame_search_msg() = default;

void TFrame_search_msg::attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg)
{
    _dm = &dm;
    _go_to_my_msg = std::move(go_to_my_msg);
    _ui->Frame_msg_list1->attach(dm);
    _seen_feed_restarts = dm.client().city_feed_restarts();
}

const protocol::TClientMsg* TFrame_search_msg::get_msg_by_row(int row) const
{
    return _ui->Frame_msg_list1->model().msg_at(row);
}

// Criteria that cannot go to the server as typed are refused, whichever way they came.
void TFrame_search_msg::search(const SearchParam& param)
{
    if (_dm && !refuse_typed(typed_criteria(param)))
        run_search(criteria_of(param));
}

void TFrame_search_msg::use_own_list_layout()
{
    _ui->Panel1->hide();
    _ui->Panel3->show();
}

void TFrame_search_msg::re_search()
{
    if (_dm)
        run_search(_have_search ? _curr : criteria_of({}));
}

TFrame_search_msg::Criteria TFrame_search_msg::criteria_of(const SearchParam& param) const
{
    Criteria c;
    c.id_str = param.str_id;
    c.to_1 = param.to_1 + param.to_2 + param.to_3;
    c.to_4 = param.to_4;
    c.keyword = param.keyword;
    c.my_station = _dm->client().user();
    c.city_id = _dm->client().city_id();
    c.title = title_of(param);
    return c;
}

// Criteria that find nothing in time leave the list as it was, and with it the criteria it
// shows; only a first search takes its criteria anyway, so that the refresh can ask them again.
// The same search asked again keeps the rows that stay, and the selection with them.
void TFrame_search_msg::run_search(const Criteria& criteria)
{
    if (_is_requesting) {
        _pending_search = criteria;
        return;
    }
    give_up_refresh(); // its answer would be older than this search's
    const std::int64_t selected = selected_id();
    const protocol::SearchMsgRequest filter = filter_of(criteria, no_end_id);
    const bool asked_again = _have_search && filter == _shown_filter;
    datamodule::SearchOutcome outcome = request(filter);
    if (outcome.ok || !_have_search) {
        _curr = criteria;
        _shown_filter = filter;
        _ui->Label1->setText(criteria.title);
        _page_asked_below = 0;
        _have_search = true;
    }
    _ui->Panel4->hide();
    if (!outcome.ok) {
        show_failure();
    } else {
        take_answer(outcome, false);
        if (asked_again)
            _ui->Frame_msg_list1->list_changed();
        else if (_mode == SearchMode::city)
            show_whole_list(0);
        else
            show_whole_list_keeping(selected);
    }
    run_pending_search();
}

protocol::SearchMsgRequest TFrame_search_msg::filter_of(const Criteria& criteria, std::int64_t end_id) const
{
    protocol::SearchMsgRequest f;
    f.to = {criteria.to_1, "", "", criteria.to_4};
    f.keyword = criteria.keyword;
    f.id_str = criteria.id_str;
    f.end_id = end_id;
    const std::string states = _ui->Frame_select_statue1->v().toStdString();
    switch (_mode) {
    case SearchMode::city:
        f.my_station = criteria.my_station;
        f.statue = "未成交";
        break;
    case SearchMode::my_send: f.statue = "send;" + states; break;
    case SearchMode::my_receive: f.statue = "receive;" + states; break;
    }
    return f;
}

datamodule::SearchOutcome TFrame_search_msg::request(const protocol::SearchMsgRequest& filter)
{
    _is_requesting = true;
    datamodule::SearchOutcome r = _mode == SearchMode::city ? _dm->search_msg(filter) : _dm->search_msg_my(filter);
    _is_requesting = false;
    return r;
}

void TFrame_search_msg::refresh()
{
    send_refresh(false);
}

void TFrame_search_msg::send_refresh(bool whole_list)
{
    if (!_dm || !_have_search || _is_requesting || _awaited)
        return;
    const protocol::SearchMsgRequest f = filter_of(_curr, no_end_id);
    protocol::RequestNo no = _mode == SearchMode::city ? _dm->send_search_msg(f) : _dm->send_search_msg_my(f);
    if (no)
        _awaited = Awaited{*no, platform::now(), whole_list};
}

// The rows that stay keep their places in the grid, the selected one too; cells whose text
// changed are repainted, and nothing else.
void TFrame_search_msg::take_refresh_answer()
{
    if (!_awaited)
        return;
    if (std::optional<datamodule::SearchOutcome> outcome = _dm->take_search_answer(_awaited->no)) {
        const bool whole_list = _awaited->whole_list;
        _awaited.reset();
        take_answer(*outcome, !whole_list);
        _page_asked_below = 0;
        _ui->Frame_msg_list1->list_changed();
        _ui->Frame_msg_list1->refresh_visible_rows();
        _last_invalidate_time = platform::now();
    } else if (platform::milliseconds_between(platform::now(), _awaited->sent) > refresh_timeout_ms) {
        give_up_refresh();
        show_failure();
    }
}

// A refresh given up must not go out later, after a new login: the list would not take its
// answer. One that went out already is answered into the server client, which drops it.
void TFrame_search_msg::give_up_refresh()
{
    if (auto awaited = std::exchange(_awaited, std::nullopt))
        _dm->client().withdraw(awaited->no);
}

// A server that numbers its feed anew has lost or renumbered waybills that the list may show.
void TFrame_search_msg::notice_feed_restart()
{
    const std::int32_t restarts = _dm->client().city_feed_restarts();
    if (restarts != _seen_feed_restarts) {
        _seen_feed_restarts = restarts;
        _renew_wanted = _have_search;
    }
    if (_renew_wanted && !_is_requesting && !_awaited) {
        _renew_wanted = false;
        send_refresh(true);
    }
}

// Pages come newest first, so the rows paged in below a full first page are those whose ids
// lie below its last one.
void TFrame_search_msg::take_answer(datamodule::SearchOutcome& outcome, bool keep_tail)
{
    _curr_result_count = outcome.count;
    _curr_result_time = static_cast<double>(criterion_number(outcome.msg)) / 1000 + 0.001;
    const bool full = outcome.msgs.size() >= page_size;
    WaybillTableModel::SearchList list(std::make_move_iterator(outcome.msgs.begin()),
                                       std::make_move_iterator(outcome.msgs.end()));
    if (keep_tail && full) {
        const std::int64_t last = list.back()->id();
        auto tail = std::ranges::find_if(_msg_list, [last](const auto& m) { return m->id() < last; });
        _will_get_more = tail == _msg_list.end() || _will_get_more;
        list.insert(list.end(), tail, _msg_list.end());
    } else {
        _will_get_more = full;
    }
    _msg_list = std::move(list);
    show_count();
}

void TFrame_search_msg::show_failure()
{
    const QString why = _dm && _dm->client().line_down() ? QStringLiteral("网络连接中断") : QStringLiteral("查询超时");
    const QString text =
        why + (_msg_list.empty() ? QStringLiteral("，请稍后再试") : QStringLiteral("，显示的是上次的结果"));
    _ui->Label_count->setText(text);
    _ui->Label_state->setText(text);
    _failed = true;
}

void TFrame_search_msg::run_pending_search()
{
    if (auto pending = std::exchange(_pending_search, std::nullopt))
        QMetaObject::invokeMethod(
            this, [this, c = *pending] { run_search(c); }, Qt::QueuedConnection);
}

void TFrame_search_msg::show_count()
{
    _ui->Label_count->setText(QStringLiteral("耗时") + QString::number(_curr_result_time, 'f', 3) +
                              QStringLiteral("秒， 共") + QString::number(_curr_result_count) + QStringLiteral("条"));
    _ui->Label_state->clear();
    _failed = false;
}

std::int64_t TFrame_search_msg::selected_id() const
{
    const protocol::TClientMsg* msg = _ui->Frame_msg_list1->current_msg();
    return msg ? msg->id() : -1;
}

void TFrame_search_msg::show_whole_list(int current_row)
{
    _ui->Frame_msg_list1->model().take_whole_list();
    set_current_row(current_row);
}

// A waybill that has left the list leaves no row current, so that a double-click never
// opens another one in its place.
void TFrame_search_msg::show_whole_list_keeping(std::int64_t id)
{
    auto kept = std::ranges::find_if(_msg_list, [id](const auto& m) { return m->id() == id; });
    show_whole_list(kept == _msg_list.end() ? -1 : static_cast<int>(kept - _msg_list.begin()));
}

void TFrame_search_msg::set_current_row(int row)
{
    const WaybillTableModel& model = _ui->Frame_msg_list1->model();
    if (row >= 0 && model.list_count() > 0)
        _ui->Frame_msg_list1->grid().setCurrentIndex(model.index(std::min(row, model.rowCount() - 1), 0));
}

// Painting the last waybill while a next page may exist asks for that page; the request runs
// later from the event loop, never inside the paint.
void TFrame_search_msg::on_row_painted(const protocol::TClientMsg& msg)
{
    if (!_will_get_more || _msg_list.empty() || msg.id() != _msg_list.back()->id() || _page_asked_below == msg.id())
        return;
    _page_asked_below = msg.id();
    QMetaObject::invokeMethod(
        this, [this, id = msg.id()] { load_next_page(id); }, Qt::QueuedConnection);
}

// A page that fails is not asked again until the list changes: the failure stays on screen
// instead of a wait at every paint.
void TFrame_search_msg::load_next_page(std::int64_t id)
{
    // A page for a list that has changed since it was asked for would repeat or skip waybills.
    auto asked_for_end = [&] { return !_msg_list.empty() && _msg_list.back()->id() == id; };
    if (!_ui->Panel4->isHidden() || _is_requesting || !asked_for_end())
        return;
    _ui->Panel4->raise();
    _ui->Panel4->show();
    platform::process_messages();
    datamodule::SearchOutcome page = request(filter_of(_curr, id - 1));
    _ui->Panel4->hide();
    if (!page.ok) {
        show_failure();
    } else if (asked_for_end()) {
        const int old_rows = _ui->Frame_msg_list1->model().rowCount();
        _will_get_more = page.msgs.size() >= page_size;
        _msg_list.insert(_msg_list.end(), std::make_move_iterator(page.msgs.begin()),
                         std::make_move_iterator(page.msgs.end()));
        _ui->Frame_msg_list1->list_changed();
        set_current_row(old_rows - 1);
        _last_invalidate_time = platform::now();
    }
    run_pending_search();
}

void TFrame_search_msg::do_on_timer()
{
    if (!_dm)
        return;
    _ui->Frame_msg_list1->show_changes();
    take_refresh_answer();
    notice_feed_restart();
    platform::TDateTime now = platform::now();
    if (platform::milliseconds_between(now, _on_timer_time) < timer_gap_ms)
        return;
    _on_timer_time = now;
    if (_is_on_timer)
        return;
    _is_on_timer = true;
    if (_mode == SearchMode::city)
        add_msg_from_city_msg();
    if (platform::milliseconds_between(now, _last_invalidate_time) > repaint_gap_ms) {
        _ui->Frame_msg_list1->refresh_visible_rows();
        _last_invalidate_time = now;
    }
    _is_on_timer = false;
}

// Only city waybills newer than the newest one shown are looked at; the walk stops at the
// first older one.
void TFrame_search_msg::add_msg_from_city_msg()
{
    if (!_have_search || !_dm || _dm->client().client_msg_city().empty())
        return;
    const auto& city = _dm->client().client_msg_city();
    const std::int64_t newest = _msg_list.empty() ? -1 : _msg_list.front()->id();
    std::size_t first = city.size();
    while (first > 0 && city[first - 1]->id() > newest)
        --first;
    if (first == city.size())
        return;
    const MsgCriteria criteria{criterion_number(_curr.id_str), _curr.to_1, _curr.to_4,
                               split_words(_curr.keyword, max_keyword_words)};
    const bool was_empty = _msg_list.empty();
    int added = 0;
    for (std::size_t i = first; i < city.size(); ++i) {
        protocol::TClientMsg& m = *city[i];
        if (m.city_id() != _curr.city_id && m.city_id_end() != _curr.city_id)
            continue;
        if (!msg_match(m, criteria))
            continue;
        _msg_list.push_front(m.clone());
        ++_curr_result_count;
        ++added;
    }
    if (added == 0)
        return;
    // A failure that said there was nothing to show would stand over the rows now shown; one
    // that said the last result is shown still holds.
    if (!_failed || was_empty)
        show_count();
    _ui->Frame_msg_list1->list_changed();
}

// The waybill of the row double-clicked, which is the row that the press chose.
void TFrame_search_msg::grid_dbl_click(const QModelIndex& index)
{
    const protocol::TClientMsg* msg = get_msg_by_row(index.row());
    if (!msg)
        return;
    if (!_Frm_viewmsg)
        _Frm_viewmsg = new TFrm_viewmsg(*_dm, _go_to_my_msg, this);
    _Frm_viewmsg->set_msg(*msg);
    _Frm_viewmsg->refresh_msg();
}

void TFrame_search_msg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameResize();
}

// The busy notice stays centred.
void TFrame_search_msg::FrameResize()
{
    QWidget& notice = *_ui->Panel4;
    notice.move((width() - notice.width()) / 2, (height() - notice.height()) / 2);
}

} // namespace ui
