#pragma once

#include "ui/update/signature.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace ui {

// Where the client finds its updates and how it ends once the updater is on its way.
struct UpgradeSettings {
    // The running program's own file.
    std::string program_path;
    // The update server, e.g. "http://updates.example"; the paths below are added to it.
    std::string base_url;
    // Ends the program as a normal exit does, releasing its file for the updater.
    std::function<void()> terminate;
    // Updates must be signed with the key to this; the build's own key unless a test says.
    std::string public_key = std::string(update_public_key());
};

inline constexpr const char* version_file_path = "/QOR/Version.txt";
inline constexpr const char* program_file_path = "/QOR/QOR.exe";
inline constexpr const char* signature_suffix = ".sig";

// "手工升级": asks the update server for a newer version, asks the user, downloads it, and
// hands over to the updater, which replaces this program and starts it again.
void check_upgrade(const UpgradeSettings& settings);

// The version file's text, read in the ANSI code page; empty when it could not be fetched.
QString http_get_text(const std::string& url);

// Downloads url with the progress window and its signature from url + ".sig"; writes the
// program to file, runnable, only when the signature is the public key's.
bool http_get_file(const std::string& url, const std::string& file, std::string_view public_key);

// Starts the updater on the downloaded file and ends the program.
void run_upgrade_prg(const UpgradeSettings& settings);

} // namespace ui
