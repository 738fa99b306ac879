#pragma once

#include <string>

namespace ui {

// The file name the updater is written under, next to the program.
inline constexpr const char* updater_file_name = "vexlift";

// The folder of a path with its final separator.
std::string folder_of(const std::string& path);

// Writes the updater the client carries next to the program, runnable; and takes the lock
// that keeps the updater waiting until this process has ended. False when the updater is
// missing from this build, an updater still works on this program, the lock file or the
// updater's file is a symbolic link, or the file cannot be written.
bool save_upgrade_prg(const std::string& program_path);

} // namespace ui
