/*
 * Builds a client station that reaches a peer with no reply for unscripted actions, through a
 * relay line the test controls. The station is connected and given user info at construction.
 * answer() scripts a reply per action name, and writes() keeps the recorded requests whose action
 * names lack "_list".
 */
#include "scripted_records_server.h"

#include "datamodule/tdm.h"

namespace station_test {

// station_ can use line_.port() in this list because the header declares peer_ and line_ before
// it, so both already exist.
ScriptedRecordsServer::ScriptedRecordsServer()
    : station_(std::make_unique<ui_test::Station>(line_.port()))
{
    station_->dm().client().connect();
    // Sets the user info text directly rather than logging in.
    station_->dm().client().user_info().set_text("User_id=1001\r\nUser_realname=上海浦东站");
}

void ScriptedRecordsServer::answer(const std::string& action, const QString& reply)
{
    peer_.reply(action, reply.toStdString());
}

std::vector<protocol::DataActionRequest> ScriptedRecordsServer::requests() const
{
    return peer_.requests();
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
