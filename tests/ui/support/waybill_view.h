#pragma once

#include "datamodule/tdm.h"
#include "protocol/client_msg.h"
#include "ui/common/message_box.h"
#include "ui/waybills/frm_viewmsg.h"
#include "widgets.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace ui_test {

// Opens the view of waybill id as the station sees it after a reload and runs act while the
// form is shown; closes it afterwards when act did not. A view that never opened fails the test
// with the last message the station showed, which says why the reload did not come.
inline void in_view(
    datamodule::TDM& dm, std::int64_t id, const ui::ScriptedMessageBoxes& boxes,
    const std::function<void(ui::TFrm_viewmsg&)>& act, std::function<void()> go_to_my_msg = [] {})
{
    ui::TFrm_viewmsg form(dm, std::move(go_to_my_msg));
    protocol::TClientMsg m;
    m.set_id(id);
    form.set_msg(m);
    bool shown = false;
    when_modal_shown([&](QWidget*) {
        shown = true;
        act(form);
        if (form.isVisible())
            form.reject();
    });
    form.refresh_msg();
    EXPECT_TRUE(shown) << boxes.last_text().toStdString();
}

} // namespace ui_test
