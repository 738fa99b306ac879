// The program lock as a running copy of the client holds it and an updater takes it.
#include "running_copy.h"
#include "temp_folder.h"

#include "updater/program_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace updater_test;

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
    RunningCopy copy(program, true);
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
