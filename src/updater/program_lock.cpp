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

// A running copy's shared lock needs only reading: a lock file made by another user serves it.
int open_lock_file_to_read(const std::string& program_path)
{
    int fd = open_lock_file(program_path);
    return fd >= 0 ? fd : open_plain_file(lock_file_for(program_path), O_RDONLY);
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

// This process's holds, one per program, and how each was taken; their descriptors stay open
// until the process ends.
struct Held {
    int fd = -1;
    Hold how = Hold::held;
};

class Holds {
public:
    std::optional<Held> find(const std::string& program_path)
    {
        std::lock_guard lock(mutex_);
        auto it = held_.find(program_path);
        return it == held_.end() ? std::nullopt : std::optional(it->second);
    }
    Hold add(const std::string& program_path, Held held)
    {
        std::lock_guard lock(mutex_);
        held_.emplace(program_path, held);
        return held.how;
    }

private:
    std::mutex mutex_;
    std::map<std::string, Held> held_;
};

Holds& holds()
{
    static Holds h;
    return h;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor named by the environment, which no longer names it afterwards.
std::optional<int> named_descriptor()
{
    const char* text = std::getenv(handed_over_lock_variable);
    if (!text)
        return std::nullopt;
    int fd = -1;
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, fd);
    unsetenv(handed_over_lock_variable);
    if (error != std::errc{} || stop != end || fd < 0)
        return std::nullopt;
    return fd;
}

// The descriptor the updater handed over, when the environment names one open on this program's
// own lock file; any other descriptor named there is left alone.
std::optional<int> handed_over_descriptor(const std::string& program_path)
{
    auto fd = named_descriptor();
    if (!fd)
        return std::nullopt;
    struct stat held {
    }, named{};
    if (fstat(*fd, &held) != 0 || lstat(lock_file_for(program_path).c_str(), &named) != 0 || !S_ISREG(held.st_mode) ||
        !same_file(held, named))
        return std::nullopt;
    return fd;
}

// The updater's exclusive locks become a running copy's shared one: first the program byte is
// changed in place, then the updater's claim is let go. Programs this one starts get neither.
bool take_over(int fd)
{
    return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 && lock_byte(fd, F_RDLCK, program_byte) &&
           lock_byte(fd, F_UNLCK, updater_byte);
}

} // namespace

std::string lock_file_for(const std::string& program_path)
{
    return program_path + ".lock";
}

Hold hold_program_lock(const std::string& program_path)
{
    if (auto held = holds().find(program_path))
        return held->how;
    if (auto fd = handed_over_descriptor(program_path)) {
        if (take_over(*fd))
            return holds().add(program_path, {*fd, Hold::handed_over});
        close(*fd);
    }
    int fd = open_lock_file_to_read(program_path);
    if (fd < 0)
        return Hold::unavailable;
    // Held first, then looked for the updater: an updater claiming the program meanwhile either
    // is seen here, or finds this hold when it takes the program.
    if (!lock_byte(fd, F_RDLCK, program_byte) || !byte_free(fd, updater_byte)) {
        close(fd);
        return Hold::updating;
    }
    return holds().add(program_path, {fd, Hold::held});
}

LockProblem lock_problem(const std::string& program_path)
{
    struct stat named {
    }, held{};
    const bool there = lstat(lock_file_for(program_path).c_str(), &named) == 0;
    if (there && S_ISLNK(named.st_mode))
        return LockProblem::link;
    if (there && !S_ISREG(named.st_mode))
        return LockProblem::not_a_file;
    auto hold = holds().find(program_path);
    if (!hold)
        return LockProblem::no_access;
    if (!there || fstat(hold->fd, &held) != 0 || !same_file(held, named))
        return LockProblem::replaced;
    if ((fcntl(hold->fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
        return LockProblem::read_only;
    return LockProblem::none;
}

std::optional<OtherHolders> other_holders(const std::string& program_path)
{
    auto held = holds().find(program_path);
    if (!held)
        return std::nullopt;
    return OtherHolders{.copies = !byte_free(held->fd, program_byte), .updater = !byte_free(held->fd, updater_byte)};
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
