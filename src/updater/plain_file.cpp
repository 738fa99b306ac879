#include "updater/plain_file.h"

#include "platform/file_replace.h"

#include <cerrno>
#include <sys/stat.h>

namespace updater {

bool plain_or_absent(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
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
