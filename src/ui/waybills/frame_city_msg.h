#pragma once

#include "platform/date_time.h"

#include <QModelIndex>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace datamodule {
class TDM;
}

namespace protocol {
class TClientMsg;
}

namespace Ui {
class TFrame_city_msg;
}

namespace ui {

class TFrm_viewmsg;

// The live feed of the chosen city (or county), newest first. It polls the server client's
// counters on the main window's tick and tells its grid only what changed: new waybills are
// inserted rows and gone ones removed rows; another city is another list.
class TFrame_city_msg : public QWidget {
    Q_OBJECT

public:
    explicit TFrame_city_msg(QWidget* parent = nullptr);
    ~TFrame_city_msg() override;

    // go_to_my_msg is handed to the view form that a double-click opens.
    void attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg = {});

    void do_on_timer();
    void set_title(const QString& s);
    const protocol::TClientMsg* get_msg_by_row(int row) const;

private:
    void rebind();
    // Remembers what the grid shows now, and says it in the count.
    void note_feed();
    void grid_dbl_click(const QModelIndex& index);

    std::unique_ptr<Ui::TFrame_city_msg> _ui;
    datamodule::TDM* _dm = nullptr;
    std::function<void()> _go_to_my_msg;
    std::int32_t _last_city_flow_no = -1;
    std::int32_t _last_city_id = 0;
    std::int32_t _last_xian_id = 0;
    // The feed read anew after a login may take the place of the rows with the same highest
    // number and count.
    std::int32_t _last_feed_reloads = 0;
    // The waybills the list held when the grid was last told: one that left it changes no number.
    int _last_msg_count = 0;
    platform::TDateTime _last_timer_time;
    platform::TDateTime _last_invalidate_time;
    TFrm_viewmsg* _Frm_viewmsg = nullptr;
};

} // namespace ui
