#pragma once

#include "ui/waybills/entry_waybill.h"
#include "ui/waybills/frame_action.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QPushButton;

namespace datamodule {
class TDM;
}

namespace protocol {
class TClientMsg;
}

namespace Ui {
class TFrame_msg;
}

namespace ui {

class TFrm_search_address;

// The frame in which a station enters a new waybill (goods, sender, receiver, route) and
// publishes it. Hosts listen to DoActionEvent.
class TFrame_msg : public QWidget {
    Q_OBJECT

public:
    explicit TFrame_msg(QWidget* parent = nullptr);
    ~TFrame_msg() override;

    // Must be called once before use.
    void attach(datamodule::TDM& dm);

    // The waybill the inputs describe, route rule applied.
    void get_msg(protocol::TClientMsg& msg) const;
    // Clears the contact inputs and the route; goods and places stay.
    void reset();
    // Fixes the sender city to the city of the code text; the sender picker then offers only
    // that city's counties.
    void set_from_city(const QString& city_id);
    // Presets the sender county by its code text.
    void set_from_address_id(const QString& address_id);
    void set_mode_read();
    // Offers the status steps the user's station may take on msg as buttons.
    void set_action(const protocol::TClientMsg& msg);
    void do_action(FrameAction action, const QString& value);

signals:
    void DoActionEvent(QObject* sender, ui::FrameAction action, const QString& value);

private:
    EntryInput input() const;
    void btnMultiClick();
    void btnTransClick();
    void Button1Click();
    void Button2Click();
    void btnCancelClick();
    void show_message(const QString& text);

    std::unique_ptr<Ui::TFrame_msg> ui_;
    datamodule::TDM* dm_ = nullptr;
    std::unique_ptr<TFrm_search_address> _Frm_search_address_send;
    std::unique_ptr<TFrm_search_address> _Frm_search_address_receive;
    std::vector<std::unique_ptr<QPushButton>> _btn_list;
    // The chosen route's codes, and its names as chosen: a route edited by hand afterwards
    // no longer goes with these codes.
    QString _path_city_id;
    QString _path_chosen;
    std::int32_t _city_id_send = 0;
    std::int32_t _address_id_send = 0;
    std::int32_t _address_id_receive = 0;
};

} // namespace ui
