// The program lock as a running copy of the client holds it and an updater takes it.
#include "temp_folder.h"

#include "updater/program_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace updater_test;

// A copy of the client in a process of its own, holding the program until it ends, as a user
// who may only read the lock file: as nobody when the test runs as the superuser, whom no
// permission bits keep from writing.
class ReadingCopy {
public:
    explicit ReadingCopy(const std::string& program)
    {
        int ready[2], end[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(end), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(end[1]);
            if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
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
    }
    ~ReadingCopy() { end(); }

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

// A lock file of another user's, which this one may only read, serves a running copy's hold as
// well: an updater finds the copy running and starts no second one beside it. That copy cannot be
// updated, though: the updater it started could not lock the file either.
TEST(ProgramLock, ALockFileThatMayOnlyBeReadStillKeepsAnUpdaterFromTheProgram)
{
    TempFolder dir;
    const std::string program = dir.path("client");
    write_file(program, "old");
    updater::UpdaterLock{program};
    std::filesystem::permissions(updater::lock_file_for(program), std::filesystem::perms(0444));
    std::filesystem::permissions(dir.folder(), std::filesystem::perms(0755));
    ReadingCopy copy(program);
    ASSERT_EQ(copy.hold(), updater::Hold::held);
    EXPECT_EQ(copy.problem(), updater::LockProblem::read_only);

    updater::UpdaterLock updater(program);
    ASSERT_TRUE(updater.claim());
    EXPECT_FALSE(updater.try_take_program()) << "the updater would start a second copy";
    copy.end();
    EXPECT_TRUE(updater.try_take_program());
}

// The program an updater started takes the updater's hold over as it starts: a program it starts
// in turn neither keeps the lock nor is told of it, so it cannot keep later updaters waiting.
TEST(ProgramLock, AHandedOverLockIsClosedOnExecAndNoLongerNamed)
{
    TempFolder dir;
    const std::string program = dir.path("client");
    write_file(program, "new");
    int handed = -1;
    {
        updater::UpdaterLock updater(program);
        ASSERT_TRUE(updater.claim());
        ASSERT_TRUE(updater.try_take_program());
        // As the started program finds it: a copy that an exec has kept open.
        handed = dup(updater.descriptor());
    }
    setenv(updater::handed_over_lock_variable, std::to_string(handed).c_str(), 1);

    EXPECT_EQ(updater::hold_program_lock(program), updater::Hold::handed_over);

    EXPECT_EQ(std::getenv(updater::handed_over_lock_variable), nullptr);
    EXPECT_NE(fcntl(handed, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(updater::hold_program_lock(program), updater::Hold::handed_over) << "asked again";
}

} // namespace
