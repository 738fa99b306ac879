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

// What the program does about updates as it starts: it holds its program as a running copy for
// its whole run, so that no updater starts another copy beside it, and clears what a cut-short
// update left. It says so when the updater that started it could not put the new program in
// place, and when an updater is replacing the program right now: then it is to end at once (false),
// and the updater starts the program once it is done.
bool start_as_running_copy(const std::string& program_path);

// Removes the temporary files of a download or of writing the updater that a process ended before
// it was done, while this process alone holds the program.
void clear_update_leftovers(const std::string& program_path);

// Writes the updater the client carries next to the program, runnable. False when the updater
// is missing from this build, this process cannot hold its program (see start_as_running_copy),
// an updater already works on it, the updater's file is a symbolic link, or the file cannot be
// written.
bool save_upgrade_prg(const std::string& program_path);

// Whether an updater has claimed the program within the limit: the sign that the updater started
// by this process runs and takes over from here.
bool updater_claimed(const std::string& program_path, std::chrono::milliseconds limit);

} // namespace ui
