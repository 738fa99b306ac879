#include "platform/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The folder's entry for the renamed file reaches the disk too.
void sync_folder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The mode a replacing file gets when none is asked for.
mode_t kept_mode(const std::filesystem::path& path)
{
    struct stat old {};
    return ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0600;
}

// A temporary file is named after the file it replaces, hidden, and marked as this program's, so
// that the clean-up never takes a file a person named, such as "client.puf.backup":
// ".<name>.freight-partial-" and six letters or digits that mkostemp chooses.
constexpr std::string_view temporary_mark = ".freight-partial-";
constexpr std::string_view random_part = "XXXXXX";

std::string temporary_prefix(const std::string& name)
{
    return '.' + name + std::string(temporary_mark);
}

bool is_temporary_name(const std::string& name, const std::string& base)
{
    const std::string prefix = temporary_prefix(base);
    if (name.size() != prefix.size() + random_part.size() || !name.starts_with(prefix))
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace

bool replace_file(const std::filesystem::path& path, std::string_view bytes, std::optional<mode_t> mode)
{
    std::string temp =
        (path.parent_path() / (temporary_prefix(path.filename().string()) + std::string(random_part))).string();
    // mkostemp creates the file exclusively, so it never opens what a link points to.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode ? *mode : kept_mode(path)) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    sync_folder(path.parent_path());
    return true;
}

void remove_replace_leftovers(const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code type_error;
        if (std::any_of(names.begin(), names.end(),
                        [&](const std::string& base) { return is_temporary_name(name, base); }) &&
            it->symlink_status(type_error).type() == fs::file_type::regular)
            ::unlink(it->path().c_str());
    }
}

} // namespace platform
