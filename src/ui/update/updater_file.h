#pragma once

#include <chrono>
#include <string>

namespace ui {

// The file name the updater is written under, next to the program.
inline constexpr const char* updater_file_name = "vexlift";

// The folder of a path with its final separator.
std::string folder_of(const std::string& path);

// The file a new program is downloaded to: the program's path with the extension ".puf".
std::string downloaded_file(const std::string& program_path);

// Whether a new program downloaded earlier waits beside the program to be handed over: one the
// updater would take (a regular file of that one name) and not older than the program, which
// else was put in place after it.
bool update_waiting(const std::string& program_path);

// Removes the temporary files of a download or of writing the updater that a process ended before
// it was done, while this process alone holds the program.
void clear_update_leftovers(const std::string& program_path);

// Writes the updater the client carries next to the program, runnable. False when the updater
// is missing from this build, this process cannot hold its program (see start_as_running_copy),
// an updater already works on it, the updater's file is a symbolic link, or the file cannot be
// written.
bool save_upgrade_prg(const std::string& program_path);

// Whether an updater has claimed the program within the limit: the sign that the updater started
// by this process runs and takes over from here. The windows are repainted and timers run while it
// waits, as in every wait of the program, but the user's input waits until it is over.
bool updater_claimed(const std::string& program_path, std::chrono::milliseconds limit);

} // namespace ui
