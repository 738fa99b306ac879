#pragma once

#include "platform/date_time.h"
#include "protocol/requests.h"
#include "ui/waybills/frame_search_param.h"
#include "ui/waybills/waybill_table_model.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace datamodule {
class TDM;
struct SearchOutcome;
} // namespace datamodule

namespace Ui {
class TFrame_search_msg;
}

namespace ui {

class TFrm_viewmsg;

// What a search frame looks for: the open waybills of the current city, or the station's own
// sent or received waybills.
enum class SearchMode { city, my_send, my_receive };

// The result of a waybill search, 50 waybills a page; scrolling to the last row loads the
// next page. The city search also takes in newly arrived city waybills that match it.
// Each request has its own answer, and a search that gets none keeps the list it had.
class TFrame_search_msg : public QWidget {
    Q_OBJECT

public:
    // How long a refresh, which holds nothing up, waits for a slow server before it gives up.
    static constexpr std::int64_t refresh_timeout_ms = 15000;

    explicit TFrame_search_msg(QWidget* parent = nullptr);
    ~TFrame_search_msg() override;

    // go_to_my_msg is handed to the view form that a double-click opens.
    void attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg = {});
    void set_search_mode(SearchMode mode) { _mode = mode; }
    // The lists of the user's own waybills show no heading, but the status filter.
    void use_own_list_layout();

    // The first page of a new search, waiting for its answer.
    void search(const SearchParam& param);
    // Asks the shown search again without waiting; a later do_on_timer takes the answer in,
    // keeping the rows paged in and the selected waybill. Nothing while a request of this
    // frame waits, or before the first search.
    void refresh();
    void do_on_timer();
    // Asks the same criteria again (the state filter changed).
    void re_search();

    const WaybillTableModel::SearchList& msg_list() const { return _msg_list; }
    const protocol::TClientMsg* get_msg_by_row(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The criteria of a search, as the frame remembers them for paging, refreshing and merging.
    struct Criteria {
        std::string id_str;
        // The province, city and county names joined without a separator.
        std::string to_1;
        std::string to_4;
        std::string keyword;
        std::string my_station;
        std::int32_t city_id = 0;
        QString title;
    };
    // A refresh sent and not yet answered.
    struct Awaited {
        std::int32_t no = 0;
        platform::TDateTime sent = 0;
        // The answer replaces the whole list instead of its first page.
        bool whole_list = false;
    };

    Criteria criteria_of(const SearchParam& param) const;
    void run_search(const Criteria& criteria);
    void load_next_page(std::int64_t id);
    void run_pending_search();
    void on_row_painted(const protocol::TClientMsg& msg);
    protocol::SearchMsgRequest filter_of(const Criteria& criteria, std::int64_t end_id) const;
    // One request that waits for its answer.
    datamodule::SearchOutcome request(const protocol::SearchMsgRequest& filter);
    void send_refresh(bool whole_list);
    void take_refresh_answer();
    void notice_feed_restart();
    // The answer's page becomes the list's head; with keep_tail the rows paged in below it stay.
    void take_answer(datamodule::SearchOutcome& outcome, bool keep_tail);
    void show_failure();
    void add_msg_from_city_msg();
    void show_count();
    std::int64_t selected_id() const;
    void give_up_refresh();
    // Another search's list: a model reset; afterwards the grid's current row is current_row
    // when it is not -1 and there is a waybill to show.
    void show_whole_list(int current_row);
    // The same, keeping the waybill with this id current, wherever its row went.
    void show_whole_list_keeping(std::int64_t id);
    void set_current_row(int row);
    void grid_dbl_click(const QModelIndex& index);
    void FrameResize();

    std::unique_ptr<Ui::TFrame_search_msg> _ui;
    datamodule::TDM* _dm = nullptr;
    std::function<void()> _go_to_my_msg;
    SearchMode _mode = SearchMode::city;
    Criteria _curr;
    // What the shown list was asked with; the same asked again is no other list.
    protocol::SearchMsgRequest _shown_filter;
    double _curr_result_time = 0;
    std::int32_t _curr_result_count = 0;
    WaybillTableModel::SearchList _msg_list;
    bool _will_get_more = false;
    platform::TDateTime _on_timer_time;
    platform::TDateTime _last_invalidate_time;
    bool _is_on_timer = false;
    bool _have_search = false;
    // The last request got no answer: the labels say so until one comes.
    bool _failed = false;
    TFrm_viewmsg* _Frm_viewmsg = nullptr;
    // A request of this frame waits for its answer; a second one would overtake it.
    bool _is_requesting = false;
    // A search asked for while a request was waiting; it runs once that request is done.
    std::optional<Criteria> _pending_search;
    std::optional<Awaited> _awaited;
    // The feed was loaded anew (the server restarted): the list is renewed whole.
    bool _renew_wanted = false;
    std::int32_t _seen_feed_restarts = 0;
    // The id below which the next page has been asked for since the last search.
    std::int64_t _page_asked_below = 0;
};

} // namespace ui
