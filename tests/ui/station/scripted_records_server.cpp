#include "scripted_records_server.h"

#include "datamodule/tdm.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

namespace station_test {

ScriptedRecordsServer::ScriptedRecordsServer()
{
    peer_.set_responder([this](test_support::FakePeer& p, const test_support::FakePeer::Bytes& packet) {
        auto request = protocol::read_request_data_action(packet);
        if (!request)
            return;
        std::optional<std::string> reply;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(*request);
            if (auto it = replies_.find(request->action); it != replies_.end())
                reply = it->second;
        }
        if (!reply)
            return;
        const auto head = protocol::read_head(packet);
        p.send(protocol::build_packet([&](protocol::Buffer b) {
            return protocol::make_reply_result(b, {static_cast<std::uint32_t>(head->id), head->cmd, 1, 0, *reply});
        }));
    });
    station_ = std::make_unique<ui_test::Station>(peer_.port());
    station_->dm().client().connect();
    station_->dm().client().user_info().set_text("User_id=1001\r\nUser_realname=上海浦东站");
}

void ScriptedRecordsServer::answer(const std::string& action, const QString& reply)
{
    std::lock_guard lock(mutex_);
    replies_[action] = reply.toStdString();
}

std::vector<protocol::DataActionRequest> ScriptedRecordsServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<protocol::DataActionRequest> ScriptedRecordsServer::writes() const
{
    std::vector<protocol::DataActionRequest> out;
    for (const auto& r : requests())
        if (r.action.find("_list") == std::string::npos)
            out.push_back(r);
    return out;
}

} // namespace station_test
