#pragma once

#include <string>
#include <vector>

namespace updater {

// Starts the program at `path` as a process of its own, detached from the caller, with these
// arguments after its own path, each passed as it stands. No descriptor is passed on, the
// standard streams lead nowhere, except `lock`: when given, the program holds it as the
// descriptor that `handed_over_lock_variable` names (see program_lock.h). True once the program
// runs; false when no process could be created or the program could not be run.
bool start_program(const std::string& path, const std::vector<std::string>& arguments, int lock = -1);

} // namespace updater
