#pragma once

#include "updater/program_lock.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace updater_test {

// A copy of the client in a process of its own, holding the program until it ends; as nobody, a
// user who may only read a lock file of the superuser's, when `as_nobody` and the test runs as
// the superuser, whom no permission bits keep from writing.
class RunningCopy {
public:
    explicit RunningCopy(const std::string& program, bool as_nobody = false)
    {
        int ready[2], end[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(end), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(end[1]);
            if (as_nobody && geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
                _exit(1);
            char c[2] = {static_cast<char>(updater::hold_program_lock(program)),
                         static_cast<char>(updater::lock_problem(program))};
            (void)!write(ready[1], c, 2);
            (void)!read(end[0], c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(end[0]);
        end_ = end[1];
        char c[2] = {-1, -1};
        EXPECT_EQ(read(ready[0], c, 2), 2);
        hold_ = static_cast<updater::Hold>(c[0]);
        problem_ = static_cast<updater::LockProblem>(c[1]);
        close(ready[0]);
        if (!as_nobody) {
            EXPECT_EQ(hold_, updater::Hold::held) << "a copy of the test's own user holds the program";
        }
    }
    ~RunningCopy() { end(); }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    void end()
    {
        if (pid_ <= 0)
            return;
        close(end_);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    updater::Hold hold() const { return hold_; }
    updater::LockProblem problem() const { return problem_; }

private:
    static constexpr uid_t nobody = 65534;
    pid_t pid_ = 0;
    int end_ = -1;
    updater::Hold hold_ = updater::Hold::unavailable;
    updater::LockProblem problem_ = updater::LockProblem::none;
};

} // namespace updater_test
