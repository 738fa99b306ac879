#include "updater/replace_program.h"

#include "updater/command_line.h"
#include "updater/plain_file.h"
#include "updater/program_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace updater {
namespace {

// Errors that pass on their own: the file or the system is busy for a moment. Any other (no right
// to change the folder, an immutable file, a read-only file system...) lasts, and retrying it would
// only keep the station without its program longer.
bool passes(int error)
{
    return error == EBUSY || error == ETXTBSY || error == EAGAIN || error == EINTR || error == ENOMEM;
}

bool rename_in_place(const std::string& source, const std::string& target, const ReplaceLimits& limits)
{
    for (std::chrono::milliseconds waited{0};; waited += limits.retry_pause) {
        if (std::rename(source.c_str(), target.c_str()) == 0)
            return true;
        if (!passes(errno) || waited >= limits.rename_limit)
            return false;
        limits.pause(limits.retry_pause);
    }
}

// Whether a new file was given: one that is there, whatever it is, or a name that is refused.
bool new_file_given(const std::string& folder, const std::string& name)
{
    return !is_plain_file_name(name) || anything_at(folder + name);
}

// The new file, opened without following a link, when it is a regular file known by this one
// name: another name (a hard link) may be a file outside the folder that the update would
// change and install.
int open_new_file(const std::string& source)
{
    int fd = open_plain_file(source, O_RDONLY);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_nlink != 1)) {
        close(fd);
        return -1;
    }
    return fd;
}

// One rename: the program file is never missing, whichever moment the system stops at. The
// new program keeps the old one's permissions.
bool swap_in(const std::string& folder, const std::string& name, const std::string& target, const ReplaceLimits& limits)
{
    const std::string source = folder + name;
    int fd = is_plain_file_name(name) ? open_new_file(source) : -1;
    if (fd < 0)
        return false;
    auto mode = plain_file_mode(target);
    const bool ready = !mode || fchmod(fd, *mode) == 0;
    close(fd);
    return ready && rename_in_place(source, target, limits);
}

bool is_folder(const std::string& folder)
{
    return folder.starts_with('/') && folder.ends_with('/');
}

} // namespace

bool is_plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int exit_code(Outcome outcome)
{
    return outcome == Outcome::idle ? 0 : static_cast<int>(outcome);
}

Outcome replace_program(const std::string& folder, const std::vector<std::string>& args, const ReplaceLimits& limits,
                        const std::function<bool(const Restart&)>& start)
{
    if (argument_count(args) < 3)
        return Outcome::idle;
    // Without its own folder the updater would take the names as relative to wherever it runs.
    if (!is_folder(folder) || !is_plain_file_name(args[1]))
        return Outcome::refused;
    const std::string target = folder + args[1];
    if (!plain_or_absent(target))
        return Outcome::refused;
    UpdaterLock lock(target);
    if (lock.descriptor() < 0)
        return Outcome::refused;
    if (!lock.claim())
        return Outcome::left_alone;
    // Only a new file is worth waiting for: the old program ends to make way for it, however long
    // that takes; an updater that gave up would leave the station with no program once the old
    // one had ended. Without a new file, a copy that runs is all that is wanted.
    const bool new_file = new_file_given(folder, args[2]);
    while (!lock.try_take_program()) {
        if (!new_file)
            return Outcome::left_alone;
        limits.pause(limits.retry_pause);
    }
    // When the new file cannot be put in place, the old program starts again: the station is not
    // left without one.
    const bool swapped = !new_file || swap_in(folder, args[2], target, limits);
    // Started with the updater's hold, which the program takes over: no other updater or copy
    // finds the program free in between.
    if (!start(Restart{target, args[3], lock.descriptor()}))
        return Outcome::start_failed;
    return swapped ? Outcome::started : Outcome::old_restarted;
}

} // namespace updater
