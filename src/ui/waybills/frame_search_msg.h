#pragma once

#include "platform/date_time.h"
#include "ui/waybills/frame_search_param.h"
#include "ui/waybills/waybill_table_model.h"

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

// The result of a waybill search, 50 waybills a page; scrolling to the last row loads the
// next page. The city search also takes in newly arrived city waybills that match it.
class TFrame_search_msg : public QWidget {
    Q_OBJECT

public:
    explicit TFrame_search_msg(QWidget* parent = nullptr);
    ~TFrame_search_msg() override;

    // go_to_my_msg is handed to the view form that a double-click opens.
    void attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg = {});
    // Empty: the city search; "my_send" or "my_receive": the station's own waybills.
    void set_search_type(const QString& type) { _search_type = type; }
    const QString& search_type() const { return _search_type; }

    // The first page of a new search.
    void search(const SearchParam& param);
    void do_on_timer();
    // Asks the same criteria again (the state filter changed).
    void re_search();

    const WaybillTableModel::SearchList& msg_list() const { return _msg_list; }
    const protocol::TClientMsg* get_msg_by_row(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load_next_page(std::int64_t id);
    void run_pending_search();
    void on_row_painted(int row, const protocol::TClientMsg& msg);
    // One request of the current criteria for the waybills below end_id.
    datamodule::SearchOutcome request(std::int64_t end_id);
    // Takes over the waybills the last request brought and appends them to the list.
    void take_search_result();
    void add_msg_from_city_msg();
    void show_count();
    // A model reset; afterwards the grid's current row is current_row when it is not -1 and
    // there is a waybill to show.
    void set_row_count(int current_row);
    void grid_dbl_click();
    void FrameResize();

    std::unique_ptr<Ui::TFrame_search_msg> _ui;
    datamodule::TDM* _dm = nullptr;
    std::function<void()> _go_to_my_msg;
    std::string _curr_id_str;
    std::string _curr_to_1, _curr_to_2, _curr_to_3, _curr_to_4;
    std::string _curr_keyword;
    std::string _curr_my_station;
    std::int32_t _curr_city_id = 0;
    double _curr_result_time = 0;
    std::int32_t _curr_result_count = 0;
    WaybillTableModel::SearchList _msg_list;
    bool _will_get_more = false;
    platform::TDateTime _on_timer_time;
    platform::TDateTime _last_invalidate_time;
    bool _is_on_timer = false;
    bool _have_search = false;
    TFrm_viewmsg* _Frm_viewmsg = nullptr;
    QString _search_type;
    // A request of this frame is waiting for its answer: a second one would share the server
    // client's one search list with it.
    bool _is_requesting = false;
    // A search asked for while a request was waiting; it runs once that request is done.
    std::optional<SearchParam> _pending_search;
    // The id below which the next page has been asked for since the last search.
    std::int64_t _page_asked_below = 0;
};

} // namespace ui
