#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace datamodule {
class TDM;
}

namespace protocol {
class TClientMsg;
}

namespace ui {

// The modal view of one waybill: reloads it with the waybills split from it, then shows it
// with the actions the user's station may take.
class TFrm_viewmsg : public QDialog {
    Q_OBJECT
public:
    // go_to_my_msg switches the main window to the user's own waybills after a won deal.
    TFrm_viewmsg(datamodule::TDM& dm, std::function<void()> go_to_my_msg, QWidget* parent = nullptr);
    ~TFrm_viewmsg() override;

    // Keeps a copy of msg as the waybill to view.
    void set_msg(const protocol::TClientMsg& msg);
    // Loads the waybill family from the server and shows the form modally; tells the user
    // and stays hidden when the server does not answer.
    void refresh_msg();

private:
    datamodule::TDM& dm_;
    std::function<void()> go_to_my_msg_;
    std::unique_ptr<protocol::TClientMsg> _msg;
};

} // namespace ui
