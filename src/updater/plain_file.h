#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace updater {

// The files the client and the updater use lie in the program's folder, which others may be able
// to put symbolic links into; a link there is never followed: whoever placed it would choose
// where the update writes, or which program it starts.

// True when nothing is at path, or a regular file that is no symbolic link.
bool plain_or_absent(const std::string& path);

// The permission bits of the regular file at path; none when it is missing, a link or no file.
std::optional<mode_t> plain_file_mode(const std::string& path);

// Writes bytes as the new file at path with the given mode. They go to a new file beside it,
// renamed into place: a program still running from the old file is never written into, and a
// link put there meanwhile is replaced, not followed. False, with nothing written, when path is
// anything but a regular file or nothing.
bool write_plain_file(const std::string& path, std::string_view bytes, mode_t mode);

} // namespace updater
