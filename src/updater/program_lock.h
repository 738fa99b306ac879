#pragma once

#include <string>

namespace updater {

// The lock that tells the updater the old program has not ended yet, and that another updater
// already works on the program. The system lets a running program's file be renamed or
// deleted, so that alone cannot be the signal. The lock file holds two one-byte locks: on the
// first the client holds a shared lock from before it starts the updater until its process
// ends, and the updater replaces the program only once it can lock it exclusively; the second
// the updater locks exclusively for its whole run, so a second updater finds it taken. The lock
// file is never a symbolic link: a link there is refused, not followed.
std::string lock_file_for(const std::string& program_path);

// Takes the shared lock for the program and keeps it until the process ends. False when the
// lock file cannot be opened or is a link, or when an updater holds or waits for the program.
bool hold_program_lock(const std::string& program_path);

// The updater's hold on the program, released when this goes.
class UpdaterLock {
public:
    explicit UpdaterLock(const std::string& program_path);
    ~UpdaterLock();
    UpdaterLock(const UpdaterLock&) = delete;
    UpdaterLock& operator=(const UpdaterLock&) = delete;

    // Claims the program for this updater; false when the lock file cannot be used or another
    // updater has claimed it.
    bool claim();
    // One attempt without waiting; true once the old program has ended and the program is
    // this updater's alone.
    bool try_take_program();

private:
    int fd_ = -1;
};

} // namespace updater
