#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace updater {

// The files the client and the updater use lie in the program's folder, which others may be able
// to put symbolic links into; a link there is never followed: whoever placed it would choose
// where the update writes, or which program it starts.

// True when something is at path, whatever it is, a symbolic link included.
bool anything_at(const std::string& path);

// True when nothing is at path, or a regular file that is no symbolic link.
bool plain_or_absent(const std::string& path);

// Opens the regular file at path with flags (and mode, for a file it creates) without following
// a link, nor waiting on a FIFO put in its place; -1 when it cannot, or finds no regular file.
int open_plain_file(const std::string& path, int flags, mode_t mode = 0);

// The permission bits of the regular file at path; none when it is missing, a link or no file.
std::optional<mode_t> plain_file_mode(const std::string& path);

// Writes bytes as the new file at path with the given mode. They go to a new file beside it,
// renamed into place: a program still running from the old file is never written into, and a
// link put there meanwhile is replaced, not followed. False, with nothing written, when path is
// anything but a regular file or nothing.
bool write_plain_file(const std::string& path, std::string_view bytes, mode_t mode);

} // namespace updater
