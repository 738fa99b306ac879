#pragma once

#include <optional>
#include <string>

namespace updater {

// The lock that tells whether copies of the program run and whether an updater works on it. The
// system lets a running program's file be renamed or deleted, so that alone cannot be the
// signal. The lock file holds two one-byte locks. On the first, every running copy of the program
// holds a shared lock for its whole run; an updater replaces or starts the program only once it
// can lock that byte exclusively, that is once no copy runs. The second an updater locks
// exclusively for its whole run, so a second updater finds it taken. The updater hands both to
// the program it starts, which turns them into a running copy's hold: there is no moment in which
// the program is held neither by the updater nor by its new copy. The lock file is never a
// symbolic link: a link there is refused, not followed.
std::string lock_file_for(const std::string& program_path);

// The environment variable naming the descriptor by which a program started by the updater holds
// the updater's locks. The program clears it as it takes the locks over: whatever it starts later
// must neither hold them nor be told of them.
inline constexpr const char* handed_over_lock_variable = "VEXLIFT_LOCK_FD";

enum class Hold {
    // This process holds the program as a running copy.
    held,
    // As `held`, taken over from the updater that started this process.
    handed_over,
    // An updater works on the program: it starts the program itself once it is done.
    updating,
    // The lock file cannot even be opened for reading, or is a link.
    unavailable,
};

// This process's hold on the program as one of its running copies, kept until the process ends:
// taken over from the updater that started it, or else taken anew. A lock file this process may
// only read serves as well: a shared hold needs no more. Once held, asking again answers as the
// first time and changes nothing. It clears `handed_over_lock_variable`, so the first call belongs
// before the process starts threads or other programs; the descriptor is closed on exec.
Hold hold_program_lock(const std::string& program_path);

// Why this process's hold cannot serve an update of the program: without a lock on the file now at
// the lock file's name it cannot tell whether other copies run, and an updater it starts must be
// able to lock that file.
enum class LockProblem {
    none,
    // This process may only read the file, and so may the updater it would start.
    read_only,
    // The name is a symbolic link.
    link,
    // The name is no regular file.
    not_a_file,
    // The file could not be opened.
    no_access,
    // The file this process holds is no longer the one named so.
    replaced,
};
LockProblem lock_problem(const std::string& program_path);

// Who holds the program besides this process, as seen through this process's hold; none while
// this process holds none.
struct OtherHolders {
    bool copies = false;
    bool updater = false;
};
std::optional<OtherHolders> other_holders(const std::string& program_path);

// The updater's hold on the program, released when this goes, unless a program it started
// holds it by then.
class UpdaterLock {
public:
    explicit UpdaterLock(const std::string& program_path);
    ~UpdaterLock();
    UpdaterLock(const UpdaterLock&) = delete;
    UpdaterLock& operator=(const UpdaterLock&) = delete;

    // Claims the program for this updater; false when the lock file cannot be used or another
    // updater has claimed it.
    bool claim();
    // One attempt without waiting; true once no copy of the program runs and the program is this
    // updater's alone.
    bool try_take_program();
    // The descriptor a program started by this updater is given to hold the program with.
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

} // namespace updater
