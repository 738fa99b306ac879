#include "updater/program_lock.h"

#include "updater/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace updater {
namespace {

constexpr off_t program_byte = 0;
constexpr off_t updater_byte = 1;

int open_lock_file(const std::string& program_path)
{
    return open_plain_file(lock_file_for(program_path), O_RDWR | O_CREAT, 0644);
}

struct flock one_byte(short type, off_t byte)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fl;
}

// Locks of the open file rather than of the process: two holds in one process exclude each
// other as two processes do, a forked child that runs a program takes them along only when it is
// meant to (the descriptor handed over), and a lock this open file holds is changed, never
// released, by locking its byte anew.
bool lock_byte(int fd, short type, off_t byte)
{
    struct flock fl = one_byte(type, byte);
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Free of locks other than this open file's own.
bool byte_free(int fd, off_t byte)
{
    struct flock fl = one_byte(F_WRLCK, byte);
    return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
}

// This process's holds, one per program; their descriptors stay open until the process ends.
class Holds {
public:
    std::optional<int> find(const std::string& program_path)
    {
        std::lock_guard lock(mutex_);
        auto it = fds_.find(program_path);
        return it == fds_.end() ? std::nullopt : std::optional(it->second);
    }
    void add(const std::string& program_path, int fd)
    {
        std::lock_guard lock(mutex_);
        fds_.emplace(program_path, fd);
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> fds_;
};

Holds& holds()
{
    static Holds h;
    return h;
}

// The descriptor the updater handed over, when the environment names one open on this program's
// own lock file; anything else found there is left alone.
std::optional<int> handed_over_descriptor(const std::string& program_path)
{
    const char* text = std::getenv(handed_over_lock_variable);
    if (!text)
        return std::nullopt;
    int fd = -1;
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, fd);
    struct stat held {
    }, named{};
    if (error != std::errc{} || stop != end || fd < 0 || fstat(fd, &held) != 0 ||
        lstat(lock_file_for(program_path).c_str(), &named) != 0 || !S_ISREG(held.st_mode) ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return std::nullopt;
    return fd;
}

// The updater's exclusive locks become a running copy's shared one: first the program byte is
// changed in place, then the updater's claim is let go.
bool take_over(int fd)
{
    return lock_byte(fd, F_RDLCK, program_byte) && lock_byte(fd, F_UNLCK, updater_byte) &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

std::string lock_file_for(const std::string& program_path)
{
    return program_path + ".lock";
}

Hold hold_program_lock(const std::string& program_path)
{
    if (holds().find(program_path))
        return Hold::held;
    if (auto fd = handed_over_descriptor(program_path); fd && take_over(*fd)) {
        holds().add(program_path, *fd);
        return Hold::handed_over;
    }
    int fd = open_lock_file(program_path);
    if (fd < 0)
        return Hold::unavailable;
    if (!byte_free(fd, updater_byte) || !lock_byte(fd, F_RDLCK, program_byte)) {
        close(fd);
        return Hold::updating;
    }
    holds().add(program_path, fd);
    return Hold::held;
}

std::optional<OtherHolders> other_holders(const std::string& program_path)
{
    auto fd = holds().find(program_path);
    if (!fd)
        return std::nullopt;
    return OtherHolders{.copies = !byte_free(*fd, program_byte), .updater = !byte_free(*fd, updater_byte)};
}

UpdaterLock::UpdaterLock(const std::string& program_path)
    : fd_(open_lock_file(program_path))
{
}

UpdaterLock::~UpdaterLock()
{
    if (fd_ >= 0)
        close(fd_);
}

bool UpdaterLock::claim()
{
    return fd_ >= 0 && lock_byte(fd_, F_WRLCK, updater_byte);
}

bool UpdaterLock::try_take_program()
{
    return fd_ >= 0 && lock_byte(fd_, F_WRLCK, program_byte);
}

} // namespace updater
