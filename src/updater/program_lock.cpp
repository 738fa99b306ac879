#include "updater/program_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {
namespace {

constexpr off_t program_byte = 0;
constexpr off_t updater_byte = 1;

int open_lock_file(const std::string& program_path)
{
    // Non-blocking so that a FIFO put in its place cannot hold the open.
    int fd = open(lock_file_for(program_path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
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
// other as two processes do, and a forked child does not take them along when it runs a program.
bool lock_byte(int fd, short type, off_t byte)
{
    struct flock fl = one_byte(type, byte);
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool byte_free(int fd, off_t byte)
{
    struct flock fl = one_byte(F_WRLCK, byte);
    return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
}

} // namespace

std::string lock_file_for(const std::string& program_path)
{
    return program_path + ".lock";
}

bool hold_program_lock(const std::string& program_path)
{
    // The descriptor stays open on purpose: the lock goes only when the process ends.
    int fd = open_lock_file(program_path);
    if (fd < 0)
        return false;
    if (!byte_free(fd, updater_byte) || !lock_byte(fd, F_RDLCK, program_byte)) {
        close(fd);
        return false;
    }
    return true;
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
