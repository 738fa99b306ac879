#include "updater/replace_program.h"

#include "updater/command_line.h"
#include "updater/plain_file.h"
#include "updater/program_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace updater {
namespace {

using Clock = std::chrono::steady_clock;

// Retries `attempt` until it succeeds or the deadline has passed.
template <typename Attempt>
bool retry_until(Clock::time_point deadline, std::chrono::milliseconds pause, Attempt attempt)
{
    for (;;) {
        if (attempt())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
    }
}

// Opened without following a link, so the file checked is the file given the permissions.
bool give_mode(const std::string& source, mode_t mode)
{
    int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fchmod(fd, mode) == 0;
    close(fd);
    return ok;
}

// One rename: the program file is never missing, whichever moment the system stops at. The
// new program keeps the old one's permissions.
void swap_in(const std::string& source, const std::string& target, Clock::time_point deadline,
             const ReplaceLimits& limits)
{
    auto mode = plain_file_mode(target);
    if (mode ? !give_mode(source, *mode) : !plain_file_mode(source))
        return;
    retry_until(deadline, limits.retry_pause, [&] { return std::rename(source.c_str(), target.c_str()) == 0; });
}

} // namespace

bool is_plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

void replace_program(const std::string& folder, const std::vector<std::string>& args, const ReplaceLimits& limits,
                     const std::function<void(const Restart&)>& start)
{
    if (argument_count(args) < 3 || !is_plain_file_name(args[1]))
        return;
    const std::string target = folder + args[1];
    if (!plain_or_absent(target))
        return;
    auto deadline = Clock::now() + limits.wait_limit;
    UpdaterLock lock(target);
    if (!lock.claim() || !retry_until(deadline, limits.retry_pause, [&] { return lock.try_take_program(); }))
        return;
    if (is_plain_file_name(args[2]))
        swap_in(folder + args[2], target, deadline, limits);
    // Started while the lock is held: an updater that comes along meanwhile finds it taken.
    start(Restart{target, args[3]});
}

} // namespace updater
