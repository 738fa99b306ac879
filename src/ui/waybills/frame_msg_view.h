#pragma once

#include "ui/waybills/frame_action.h"
#include "ui/waybills/transfer_split.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QPushButton;

namespace datamodule {
class TDM;
}

namespace protocol {
class TClientMsg;
enum class WaybillStep;
} // namespace protocol

namespace Ui {
class TFrame_msg_view;
}

namespace ui {

// One waybill in full, with exactly the actions that its state allows the user's station:
// the deal (and the route choice before it), the transfer approval and the four status steps.
class TFrame_msg_view : public QWidget {
    Q_OBJECT
public:
    explicit TFrame_msg_view(QWidget* parent = nullptr);
    ~TFrame_msg_view() override;

    // go_to_my_msg switches the main window to the user's own waybills after a won deal.
    void attach(datamodule::TDM& dm, std::function<void()> go_to_my_msg);

    // Shows a copy of msg with sub_msg, the waybills split from it: the frame's own, so that
    // nothing it shows goes with a list that a later request clears.
    void set_msg(const protocol::TClientMsg& msg, std::vector<protocol::TClientMsg> sub_msg);
    // Shows the route panels and enables the buttons of the steps that msg's state offers the
    // user's station; none while a request of the view waits or once the view is done.
    void set_action(const protocol::TClientMsg& msg);
    void set_mode_read();
    // Paints the timeline of msg merged with the events of sub_msg.
    void draw_status_track(const protocol::TClientMsg& msg, std::span<const protocol::TClientMsg> sub_msg);

    // The frame's copy of the shown waybill; none before the first set_msg.
    const protocol::TClientMsg* msg() const { return _msg.get(); }
    // Widths of the sub-waybill grid's columns, from the first; a host narrower than the frame sets them.
    void set_grid_column_widths(std::span<const int> widths);

    void btnCancelClick();
    void Button7Click();
    void button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void StringGrid1Click();

signals:
    void DoActionEvent(QObject* sender, ui::FrameAction action, const QString& value);

private:
    void connect_handlers();
    void do_action(FrameAction action, const QString& v);
    // Runs action for a press of button, with every action of the view off until it returns;
    // a press of a button that is off does nothing, so no handler runs inside another.
    void press(const QPushButton* button, const std::function<void()>& action);
    bool confirm_step(const QPushButton* button);
    void status_step(const QPushButton* button, protocol::WaybillStep step);
    // False when no answer came, so that the server may or may not have changed the waybill.
    bool change_status(std::int32_t code, const QString& name);
    // Tells the user that the server may have carried the step out and has the host read the
    // waybill again, so that the view shows what the server holds before it offers anything.
    void report_unknown_outcome(const QString& step);
    void split_waybill();
    void deal();
    void choose_route();
    void show_sub_msg_grid();
    std::int32_t user_id() const;
    std::int32_t user_city() const;
    std::int32_t user_county() const;

    std::unique_ptr<Ui::TFrame_msg_view> ui_;
    datamodule::TDM* dm_ = nullptr;
    std::function<void()> go_to_my_msg_;
    // The station codes of the route chosen before a deal, joined by ",".
    QString _path_city_id;
    std::unique_ptr<protocol::TClientMsg> _msg;
    std::vector<protocol::TClientMsg> _msg_sub;
    // How far the shown transfer's split went.
    SplitProgress _split;
    // A request of the view waits.
    bool acting_ = false;
    // The view was closed, or the server may have changed its waybill: no action is offered
    // until a waybill is shown anew.
    bool stale_ = false;
};

} // namespace ui
