/*
 * Hosts the waybill entry frame in a dialog whose only title-bar button is close. The frame's
 * action signal drives the dialog: cancel and done close it with reject, caption sets the window
 * title, and reload is ignored. The other methods forward straight to the frame.
 */
#include "ui/waybills/frm_upload.h"

#include "ui/waybills/frame_msg.h"
#include "ui_frm_upload.h"

namespace ui {

TFrm_upload::TFrm_upload(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::TFrm_upload>())
{
    ui_->setupUi(this);
    // setWindowFlags replaces all flags, so the dialog keeps only the close button hint.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui_->Frame_msg1->attach(dm);
    FormCreate();
}

TFrm_upload::~TFrm_upload() = default;

void TFrm_upload::FormCreate()
{
    connect(ui_->Frame_msg1, &TFrame_msg::DoActionEvent, this, &TFrm_upload::do_frame_action);
}

void TFrm_upload::do_frame_action(QObject* /*sender*/, FrameAction action, const QString& v)
{
    // Done closes the dialog the same way cancel does, through reject.
    switch (action) {
    case FrameAction::cancel:
    case FrameAction::done: reject(); break;
    case FrameAction::caption: setWindowTitle(v); break;
    case FrameAction::reload: break;
    }
}

void TFrm_upload::reset()
{
    ui_->Frame_msg1->reset();
}

void TFrm_upload::set_from_city(const QString& city_id)
{
    ui_->Frame_msg1->set_from_city(city_id);
}

void TFrm_upload::set_from_address_id(const QString& address_id)
{
    ui_->Frame_msg1->set_from_address_id(address_id);
}

void TFrm_upload::set_mode_read()
{
    ui_->Frame_msg1->set_mode_read();
}

TFrame_msg& TFrm_upload::frame()
{
    return *ui_->Frame_msg1;
}

} // namespace ui
