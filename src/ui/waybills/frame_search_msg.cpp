#include "ui/waybills/frame_search_msg.h"

#include "datamodule/tdm.h"
#include "platform/event_hook.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "ui/waybills/frm_viewmsg.h"
#include "ui/waybills/waybill_match.h"

#include "ui_frame_search_msg.h"

#include <QTableView>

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
    _ui->Frame_msg_list1->set_on_painted(
        [this](int row, const protocol::TClientMsg& msg) { on_row_painted(row, msg); });
    connect(&_ui->Frame_msg_list1->grid(), &QTableView::doubleClicked, this, &TFrame_search_msg::grid_dbl_click);
    _ui->Frame_select_statue1->set_on_change([this] { re_search(); });
}

TFrame_search_msg::~TFrame_search_msg() = default;

void TFrame_search_msg::attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg)
{
    _dm = &dm;
    _go_to_my_msg = std::move(go_to_my_msg);
    _ui->Frame_msg_list1->attach(dm);
}

const protocol::TClientMsg* TFrame_search_msg::get_msg_by_row(int row) const
{
    return _ui->Frame_msg_list1->model().msg_at(row);
}

void TFrame_search_msg::search(const SearchParam& param)
{
    if (!_dm)
        return;
    if (_is_requesting) {
        _pending_search = param;
        return;
    }
    _curr_id_str = param.str_id;
    _curr_to_1 = param.to_1 + param.to_2 + param.to_3;
    _curr_to_2.clear();
    _curr_to_3.clear();
    _curr_to_4 = param.to_4;
    _curr_keyword = param.keyword;
    _curr_my_station = _dm->client().user();
    _ui->Label1->setText(title_of(param));
    _page_asked_below = 0;

    const bool city_search = _search_type.isEmpty();
    int current_row = city_search ? 0 : _ui->Frame_msg_list1->grid().currentIndex().row();
    if (city_search || _search_type == QLatin1String("my_send") || _search_type == QLatin1String("my_receive")) {
        _curr_city_id = _dm->client().city_id();
        datamodule::SearchOutcome r = request(no_end_id);
        _curr_result_count = r.count;
        _curr_result_time = static_cast<double>(criterion_number(r.msg)) / 1000 + 0.001;
        _ui->Panel4->hide();
        _msg_list.clear();
        take_search_result();
        show_count();
    }
    set_row_count(current_row);
    _have_search = true;
    run_pending_search();
}

void TFrame_search_msg::re_search()
{
    search({_curr_id_str, _curr_to_1, _curr_to_2, _curr_to_3, _curr_to_4, _curr_keyword});
}

datamodule::SearchOutcome TFrame_search_msg::request(std::int64_t end_id)
{
    protocol::SearchMsgRequest f;
    f.to = {_curr_to_1, _curr_to_2, _curr_to_3, _curr_to_4};
    f.keyword = _curr_keyword;
    f.id_str = _curr_id_str;
    f.end_id = end_id;
    _is_requesting = true;
    datamodule::SearchOutcome r;
    if (_search_type.isEmpty()) {
        f.is_mymsg = false;
        f.my_station = _curr_my_station;
        f.statue = "未成交";
        r = _dm->search_msg(f);
    } else {
        f.statue = (_search_type == QLatin1String("my_send") ? "send;" : "receive;") +
                   _ui->Frame_select_statue1->v().toStdString();
        r = _dm->search_msg_my(f);
    }
    _is_requesting = false;
    return r;
}

void TFrame_search_msg::take_search_result()
{
    std::vector<std::shared_ptr<protocol::TClientMsg>> page = _dm->client().take_client_msg_search();
    _will_get_more = page.size() >= page_size;
    _msg_list.insert(_msg_list.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
}

void TFrame_search_msg::run_pending_search()
{
    if (auto pending = std::exchange(_pending_search, std::nullopt))
        QMetaObject::invokeMethod(this, [this, p = *pending] { search(p); }, Qt::QueuedConnection);
}

void TFrame_search_msg::show_count()
{
    _ui->Label_count->setText(QStringLiteral("耗时") + QString::number(_curr_result_time, 'f', 3) +
                              QStringLiteral("秒， 共") + QString::number(_curr_result_count) +
                              QStringLiteral("条"));
}

void TFrame_search_msg::set_row_count(int current_row)
{
    WaybillTableModel& model = _ui->Frame_msg_list1->model();
    model.rebind();
    if (current_row >= 0 && model.list_count() > 0)
        _ui->Frame_msg_list1->grid().setCurrentIndex(model.index(std::min(current_row, model.rowCount() - 1), 0));
    _ui->Frame_msg_list1->invalidate();
}

// Painting the last waybill while a next page may exist asks for that page; the request runs
// later from the event loop, never inside the paint.
void TFrame_search_msg::on_row_painted(int row, const protocol::TClientMsg& msg)
{
    if (!_will_get_more || row < static_cast<int>(_msg_list.size()) - 1 || _page_asked_below == msg.id())
        return;
    _page_asked_below = msg.id();
    QMetaObject::invokeMethod(this, [this, id = msg.id()] { load_next_page(id); }, Qt::QueuedConnection);
}

void TFrame_search_msg::load_next_page(std::int64_t id)
{
    // A page for a list that has changed since it was asked for would repeat or skip waybills.
    if (!_ui->Panel4->isHidden() || _is_requesting || _msg_list.empty() || _msg_list.back()->id() != id)
        return;
    _ui->Panel4->raise();
    _ui->Panel4->show();
    platform::process_messages();
    request(id - 1);
    const int old_rows = _ui->Frame_msg_list1->model().rowCount();
    take_search_result();
    set_row_count(old_rows - 1);
    _last_invalidate_time = platform::now();
    _ui->Panel4->hide();
    run_pending_search();
}

void TFrame_search_msg::do_on_timer()
{
    platform::TDateTime now = platform::now();
    if (platform::milliseconds_between(now, _on_timer_time) < timer_gap_ms)
        return;
    _on_timer_time = now;
    if (_is_on_timer)
        return;
    _is_on_timer = true;
    add_msg_from_city_msg();
    if (platform::milliseconds_between(now, _last_invalidate_time) > repaint_gap_ms) {
        _ui->Frame_msg_list1->invalidate();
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
    const MsgCriteria criteria{criterion_number(_curr_id_str), _curr_to_1, _curr_to_4,
                               split_words(_curr_keyword, max_keyword_words)};
    int added = 0;
    for (std::size_t i = first; i < city.size(); ++i) {
        protocol::TClientMsg& m = *city[i];
        if (m.city_id() != _curr_city_id && m.city_id_end() != _curr_city_id)
            continue;
        if (!msg_match(m, criteria))
            continue;
        _msg_list.push_front(m.clone());
        ++_curr_result_count;
        ++added;
    }
    if (added == 0)
        return;
    show_count();
    set_row_count(_ui->Frame_msg_list1->grid().currentIndex().row());
    _last_invalidate_time = platform::now();
}

void TFrame_search_msg::grid_dbl_click()
{
    const protocol::TClientMsg* msg = _ui->Frame_msg_list1->current_msg();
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
