/*
 * Checks paths with lstat or O_NOFOLLOW, so a symbolic link is seen as itself and never followed;
 * writing is handed to platform::replace_file once the path passes.
 */
#include "updater/plain_file.h"

#include "platform/file_replace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

bool anything_at(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

bool plain_or_absent(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

int open_plain_file(const std::string& path, int flags, mode_t mode)
{
    // O_NONBLOCK keeps open from waiting on a FIFO; fstat then rejects anything but a regular
    // file.
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

std::optional<mode_t> plain_file_mode(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode & 0777;
}

bool write_plain_file(const std::string& path, std::string_view bytes, mode_t mode)
{
    return plain_or_absent(path) && platform::replace_file(path, bytes, mode);
}

} // namespace updater
