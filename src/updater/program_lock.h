#pragma once

#include <string>

namespace updater {

// The lock that tells the updater the old program has not ended yet. The system lets a running
// program's file be renamed or deleted, so that alone cannot be the signal: the client takes
// this lock before it starts the updater and holds it until its process ends, and the updater
// replaces the program only once it can take the lock itself.
std::string lock_file_for(const std::string& program_path);

// Takes the shared lock for the program and keeps it until the process ends. False when the
// lock file cannot be opened, or when an updater holds it right now.
bool hold_program_lock(const std::string& program_path);

// An exclusive hold on the lock, for the updater while it swaps the files.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& program_path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    // One attempt without waiting; true once the lock is held.
    bool try_take();

private:
    int fd_ = -1;
    bool held_ = false;
};

} // namespace updater
