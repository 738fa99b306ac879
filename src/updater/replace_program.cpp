#include "updater/replace_program.h"

#include "updater/command_line.h"
#include "updater/program_lock.h"

#include <cstdio>
#include <sys/stat.h>
#include <thread>

namespace updater {
namespace {

using Clock = std::chrono::steady_clock;

bool is_file(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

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

void swap_in(const std::string& source, const std::string& target, const ReplaceLimits& limits)
{
    auto deadline = Clock::now() + limits.wait_limit;
    ExclusiveLock lock(target);
    if (!retry_until(deadline, limits.retry_pause, [&] { return lock.try_take(); }))
        return;
    // One rename: the program file is never missing, whichever moment the system stops at.
    retry_until(deadline, limits.retry_pause,
                [&] { return std::rename(source.c_str(), target.c_str()) == 0; });
}

} // namespace

bool is_plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::optional<Restart> replace_program(const std::string& folder, const std::vector<std::string>& args,
                                       const ReplaceLimits& limits)
{
    if (argument_count(args) < 3 || !is_plain_file_name(args[1]))
        return std::nullopt;
    std::string target = folder + args[1];
    std::string source = folder + args[2];
    if (is_plain_file_name(args[2]) && is_file(source))
        swap_in(source, target, limits);
    return Restart{target, args[3]};
}

} // namespace updater
