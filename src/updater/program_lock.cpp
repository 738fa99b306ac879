#include "updater/program_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace updater {
namespace {

int open_lock_file(const std::string& program_path)
{
    return open(lock_file_for(program_path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

} // namespace

std::string lock_file_for(const std::string& program_path) { return program_path + ".lock"; }

bool hold_program_lock(const std::string& program_path)
{
    // The descriptor stays open on purpose: the lock goes only when the process ends.
    int fd = open_lock_file(program_path);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true;
}

ExclusiveLock::ExclusiveLock(const std::string& program_path) : fd_(open_lock_file(program_path)) {}

ExclusiveLock::~ExclusiveLock()
{
    if (fd_ >= 0)
        close(fd_);
}

bool ExclusiveLock::try_take()
{
    if (!held_ && fd_ >= 0)
        held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
    return held_;
}

} // namespace updater
