#pragma once

#include "data_action_peer.h"
#include "line_relay.h"
#include "protocol/requests.h"
#include "station.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace datamodule {
class TDM;
}

namespace station_test {

// A server that answers each data action with the text scripted for its name (nothing for
// a name without one, so the client's wait runs out), and records what was asked. The client
// reaches it over a line that the test can cut or slow.
class ScriptedRecordsServer {
public:
    ScriptedRecordsServer();

    void answer(const std::string& action, const QString& reply);
    std::vector<protocol::DataActionRequest> requests() const;
    // The requests other than list loads, in order.
    std::vector<protocol::DataActionRequest> writes() const;

    // A data module connected to this server, as the logged-in user 1001.
    datamodule::TDM& dm() { return station_->dm(); }
    test_support::LineRelay& line() { return line_; }

private:
    ui_test::DataActionPeer peer_{ui_test::DataActionPeer::Unscripted::silent};
    test_support::LineRelay line_{peer_.port()};
    std::unique_ptr<ui_test::Station> station_;
};

} // namespace station_test
