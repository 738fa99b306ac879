// The handlers of the view that change who carries a waybill and along which route: the
// transfer approval, the deal and the route choice before a deal.
#include "ui/waybills/frame_msg_view.h"

#include "datamodule/tdm.h"
#include "protocol/client_msg.h"
#include "protocol/waybill_states.h"
#include "regions/region_directory.h"
#include "ui/common/failure_text.h"
#include "ui/common/message_box.h"
#include "ui/pickers/frm_path.h"
#include "ui/waybills/transfer_split.h"
#include "ui_frame_msg_view.h"

namespace ui {
namespace {

void refresh_city_feed(protocol::TClient& client)
{
    if (!client.is_on_get_city_msg())
        client.get_city_msg();
}

} // namespace

void TFrame_msg_view::Button4Click()
{
    press(ui_->Button4, [this] {
        if (confirm_step(ui_->Button4))
            split_waybill();
    });
}

void TFrame_msg_view::split_waybill()
{
    auto legs = make_split_legs(*_msg, user_county());
    if (!legs)
        return;
    // The first leg goes out once; a rest that was refused is offered again until it stands.
    std::optional<std::int64_t> first_id = _split.first_leg;
    std::optional<std::int64_t> second_id;
    bool outcome_unknown = false;
    if (!first_id) {
        const auto first = dm_->add_clientmsg(*legs->first);
        if (first.ok)
            first_id = first.id;
        outcome_unknown = first.outcome_unknown;
    }
    if (first_id) {
        legs->second->set_prior_msg_id(*first_id);
        const auto second = dm_->add_clientmsg(*legs->second);
        if (second.ok)
            second_id = second.id;
        outcome_unknown = second.outcome_unknown;
    }
    auto& client = dm_->client();
    refresh_city_feed(client);
    if (first_id) {
        client.set_msg_statue_by_id(_msg->id(), protocol::state_transfer_approved);
        _msg->set_statue(protocol::state_transfer_approved);
    }
    _split = {first_id, second_id.has_value()};
    // A leg that may stand on the server is never offered again before the server was read.
    if (outcome_unknown) {
        report_unknown_outcome(ui_->Button4->text());
        return;
    }
    show_info(split_result_text(first_id, second_id));
    if (second_id)
        do_action(FrameAction::done, {});
}

void TFrame_msg_view::Button5Click()
{
    press(ui_->Button5, [this] { deal(); });
}

void TFrame_msg_view::deal()
{
    bool route_chosen = false;
    std::string deal_param;
    if (!_msg->have_path()) {
        if (ui_->Edit_select_path->text().isEmpty()) {
            show_info(QStringLiteral("请选择速运路线。"));
            return;
        }
        deal_param = (ui_->Edit_select_path->text() + u'\t' + _path_city_id).toStdString();
        route_chosen = true;
    }
    auto& client = dm_->client();
    const std::int64_t id = _msg->id();
    const std::int32_t me = user_id();
    const protocol::WaitResult r = client.deal_wait(id, me, deal_param, datamodule::TDM::request_timeout_ms);
    if (r.outcome_unknown()) {
        refresh_city_feed(client);
        report_unknown_outcome(ui_->Button5->text());
        return;
    }
    // A value below 1 names no user: the server refused the deal and the waybill stays open.
    const bool answered = r && r->v >= 1;
    const bool won = answered && r->v == me;
    if (answered) {
        const std::int32_t taker = r->v;
        if (won && route_chosen)
            client.set_msg_path(id, deal_param);
        client.change_msg_deal(id, true, won ? me : taker);
        _msg->set_is_deal(true);
        _msg->set_deal_user_id(taker);
    }
    if (won)
        ui_->Edit_select_path->clear();
    refresh_city_feed(client);
    show_info(ui_->Button5->text() + (won ? QStringLiteral("成功") : failure_text(r)));
    // The sent waybills take a request's wait to load: the station hears first that it won.
    if (won && go_to_my_msg_)
        go_to_my_msg_();
    if (route_chosen)
        do_action(FrameAction::cancel, {});
}

void TFrame_msg_view::Button6Click()
{
    press(ui_->Button6, [this] { choose_route(); });
}

void TFrame_msg_view::choose_route()
{
    const std::int32_t place = _msg->address_id_receive() > 0 ? _msg->address_id_receive() : _msg->city_id_end();
    const auto names = regions::region_directory().get_address_names(place);
    TFrm_path dialog(*dm_);
    dialog.set_to(QString::fromStdString(names.province), QString::fromStdString(names.city),
                  QString::fromStdString(names.county));
    if (dialog.exec() != QDialog::Accepted || dialog.get_select_path().isEmpty())
        return;
    ui_->Edit_select_path->setText(dialog.get_select_path());
    _path_city_id = dialog.get_select_path_city_id();
}

} // namespace ui
