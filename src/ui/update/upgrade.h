#pragma once

#include "protocol/client_version.h"
#include "ui/update/http_get.h"
#include "update/public_key.h"

#include <sodium.h>

#include <QString>

#include <chrono>
#include <functional>
#include <string>

namespace ui {

// What each fetch from the update server may cost: the version file and the signature are
// small and come at once; the program may take a time that grows with its size.
struct UpdateLimits {
    update::HttpLimits version{std::size_t{64} << 10, std::chrono::seconds(5), {}};
    update::HttpLimits program{std::size_t{256} << 20, std::chrono::seconds(60), std::chrono::seconds(10)};
    update::HttpLimits signature{crypto_sign_BYTES, std::chrono::seconds(5), {}};
};

// Where the client finds its updates and how it ends once the updater is on its way.
struct UpgradeSettings {
    // The running program's own file.
    std::string program_path;
    // The update server, e.g. "http://updates.example"; the paths below are added to it.
    std::string base_url;
    // Ends the program as a normal exit does, releasing its file for the updater.
    std::function<void()> terminate;
    // How long the updater may take to start and claim the program before the update counts as
    // failed and the program keeps running.
    std::chrono::milliseconds updater_start_limit{5000};
    // Updates must be signed with the key to this; the build's own key unless a test says.
    std::string public_key = std::string(update::public_key_hex());
    // The running program's version; the build's own unless a test says.
    std::string client_version = std::string(protocol::client_version);
    UpdateLimits limits;
};

inline constexpr const char* version_file_path = "/QOR/Version.txt";
inline constexpr const char* program_file_path = "/QOR/QOR.exe";
inline constexpr const char* signature_suffix = ".sig";

// "手工升级": asks the update server for a newer version, asks the user, downloads it, and
// hands over to the updater, which replaces this program and starts it again. Only a version
// newer than this program's, signed together with its program by the key, is installed.
void check_upgrade(const UpgradeSettings& settings);

// Starts the updater on the downloaded file and ends the program; says so and keeps running
// when the updater does not start, when this process holds no lock on its program, and when
// another copy runs: then the downloaded file is left for the next start to hand over.
void run_upgrade_prg(const UpgradeSettings& settings);

} // namespace ui
