#pragma once

#include <string>
#include <vector>

namespace updater {

// Starts the program at `path` as a process of its own, detached from the caller, with these
// arguments after its own path, each passed as it stands. No descriptor is passed on, the
// standard streams lead nowhere, except `lock`: when given, the program holds it as the
// descriptor that `handed_over_lock_variable` names (see program_lock.h). True once the program
// runs; false when no process could be created or the program could not be run. `started`, when
// given, receives the started program's process id, for a caller that may have to stop it again.
bool start_program(const std::string& path, const std::vector<std::string>& arguments, int lock = -1,
                   int* started = nullptr);

// Asks a program that start_program started to end; nothing for a number that names none.
void stop_program(int started);

} // namespace updater
