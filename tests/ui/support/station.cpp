/*
 * Gives a client station its own documents folder, credentials and data module, and logs it in.
 * line_back_up drives keep_line() until the client has seen its line drop and then come up again.
 */
#include "station.h"
#include "widgets.h"

#include <gtest/gtest.h>

namespace ui_test {

Station::Station(std::uint16_t port, datamodule::ProgressPrompt* progress)
{
    datamodule::TDMSetup setup;
    setup.documents_path = documents_.path().toStdString();
    setup.server_host = "127.0.0.1";
    setup.credentials = &credentials_;
    setup.progress = progress;
    dm_ = std::make_unique<datamodule::TDM>(setup);
    dm_->client().set_port(port);
}

void Station::login(const std::string& user, const std::string& pass)
{
    const auto outcome = dm_->login(user, pass, "");
    ASSERT_TRUE(outcome.ok) << outcome.msg;
}

bool line_back_up(protocol::TClient& client)
{
    const auto drive_until = [&](bool up) {
        return wait_until(
            [&] {
                if (client.line_up() == up)
                    return true;
                client.keep_line();
                // keep_line() runs only while the state is not reached, and the check is repeated
                // at once, so a call that changes the state counts.
                return client.line_up() == up;
            },
            10000);
    };
    // If "down" is not seen within 10 s, "up" is never waited for.
    return drive_until(false) && drive_until(true);
}

} // namespace ui_test
