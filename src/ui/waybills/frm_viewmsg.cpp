#include "ui/waybills/frm_viewmsg.h"

#include "datamodule/tdm.h"
#include "protocol/client_msg.h"

namespace ui {

TFrm_viewmsg::TFrm_viewmsg(datamodule::TDM& dm, std::function<void()> go_to_my_msg, QWidget* parent)
    : QDialog(parent), dm_(dm), go_to_my_msg_(std::move(go_to_my_msg))
{
}

TFrm_viewmsg::~TFrm_viewmsg() = default;

void TFrm_viewmsg::set_msg(const protocol::TClientMsg& msg)
{
    protocol::TClientMsg copy = msg;
    _msg = copy.clone();
}

void TFrm_viewmsg::refresh_msg()
{
}

} // namespace ui
