#pragma once

#include <string_view>

namespace protocol {

// The version of this build: sent with every login, shown in the main window's title and
// compared with the update server's latest version. Versions are dates, so they sort as text.
inline constexpr std::string_view client_version = "2017-05-25";

} // namespace protocol
