#pragma once

#include <string>
#include <string_view>

namespace updater {

// Starts the program at `path` as a process of its own, detached from the caller, with the
// parameters text split into arguments as the updater reads a command line. No descriptor is
// passed on: the standard streams lead nowhere. Returns false when no process could be created;
// whether the program itself could be run is not reported.
bool start_program(const std::string& path, std::string_view parameters);

} // namespace updater
