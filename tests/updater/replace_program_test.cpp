// The updater's decisions, run in this process so that a test can hold the old program's lock
// and move the updater's time on through its pauses.
#include "running_copy.h"
#include "stand_in_program.h"

#include "updater/program_lock.h"
#include "updater/replace_program.h"

#include <fcntl.h>
#include <future>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using updater::Outcome;

// Each test gets a fresh folder holding "client" with "old" and "client.puf" with "new", and runs
// the updater in this process, so its restarts are recorded instead of spawned.
class ReplaceProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The contents "old" and "new" tell later reads which file ended up under which name; the
        // symbolic-link test calls SetUp by hand to write both files again.
        write_file(dir.path("client"), "old");
        write_file(dir.path("client.puf"), "new");
    }

    // Runs the updater's work in the test's folder, or in the folder given.
    Outcome replace(std::vector<std::string> args, std::optional<std::string> folder = std::nullopt)
    {
        // The updater's own path goes first, where argv[0] would be; the caller's program name,
        // new file name and parameters follow it.
        args.insert(args.begin(), dir.path("vexlift"));
        // The start callback records each restart and returns true for every one, so no process is
        // created and tests read started to see what would have run.
        return updater::replace_program(folder.value_or(dir.folder()), args, limits, [&](const updater::Restart& r) {
            started.push_back(r);
            return true;
        });
    }

    void expect_untouched()
    {
        EXPECT_EQ(read_file(dir.path("client")), "old");
        EXPECT_EQ(read_file(dir.path("client.puf")), "new");
    }

    TempFolder dir;
    // Short limits keep the tests that wait brief; tests needing other timing replace limits or
    // set its pause hook.
    updater::ReplaceLimits limits{.rename_limit = 2s, .retry_pause = 5ms};
    // What the updater started.
    std::vector<updater::Restart> started;
};

TEST_F(ReplaceProgram, RefusesNamesWithFolderPartsAndAMissingFolderAndTouchesNothing)
{
    // Two arguments alone give idle; a program name with a folder part, or an empty or relative
    // folder, gives refused; a new file named outside the folder only gives old_restarted.
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> folder;
        Outcome outcome;
    } cases[] = {
        {{"client", "client.puf"}, {}, Outcome::idle},
        {{"../client", "client.puf", "/DUE"}, {}, Outcome::refused},
        {{"sub/client", "client.puf", "/DUE"}, {}, Outcome::refused},
        // The updater could not read its own path: the names would be taken where it runs.
        {{"client", "client.puf", "/DUE"}, "", Outcome::refused},
        {{"client", "client.puf", "/DUE"}, "relative/", Outcome::refused},
        {{"client", "../client.puf", "/DUE"}, {}, Outcome::old_restarted},
        {{"client", "/tmp/client.puf", "/DUE"}, {}, Outcome::old_restarted},
        {{"client", "..", "/DUE"}, {}, Outcome::old_restarted},
    };
    // All cases share one folder, so expect_untouched after each shows that no case, a restart
    // included, moved or changed either file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " in '" + c.folder.value_or(dir.folder()) + "'");
        started.clear();
        EXPECT_EQ(replace(c.args, c.folder), c.outcome);
        // Even when the new file's name points elsewhere, the one restart is of "client" in the
        // test's folder.
        if (c.outcome == Outcome::old_restarted) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0].program, dir.path("client"));
        } else {
            EXPECT_TRUE(started.empty());
        }
        expect_untouched();
    }
}

TEST_F(ReplaceProgram, SymbolicLinksInTheFolderAreNeitherFollowedNorStarted)
{
    // The links point here; the file's content is checked after each case to show it was neither
    // written nor put in place.
    TempFolder outside;
    write_file(outside.path("program"), "outside");
    struct Case {
        const char* link;
        Outcome outcome;
    } cases[] = {
        {"client", Outcome::refused}, {"client.puf", Outcome::old_restarted}, {"client.lock", Outcome::refused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Each round starts over: all three names go and SetUp writes the two files again, so no
        // link from the previous case remains.
        for (const char* name : {"client", "client.puf", "client.lock"})
            std::filesystem::remove(dir.path(name));
        SetUp();
        started.clear();
        // create_symlink fails when the name exists, so the regular file is removed first.
        std::filesystem::remove(dir.path(c.link));
        std::filesystem::create_symlink(outside.path("program"), dir.path(c.link));

        EXPECT_EQ(replace({"client", "client.puf", "/DUE"}), c.outcome);

        // Only a restart of the old program starts anything.
        EXPECT_EQ(started.size(), c.outcome == Outcome::old_restarted ? 1u : 0u);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path(c.link)));
        EXPECT_EQ(read_file(outside.path("program")), "outside");
        if (c.outcome == Outcome::old_restarted) {
            EXPECT_EQ(read_file(dir.path("client")), "old");
        }
    }
}

// Whatever the new file is, the old program is started again when it cannot be put in place:
// the station keeps a program, and the outcome says that the update failed.
TEST_F(ReplaceProgram, ANewFileThatCannotBePutInPlaceLeavesTheOldProgramStartedAgain)
{
    TempFolder outside;
    write_file(outside.path("secret"), "outside");
    // Mode 0600 on the file outside, against 0755 on "client", lets the final check see any mode
    // copied through the second name.
    std::filesystem::permissions(outside.path("secret"), std::filesystem::perms(0600));
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a second name of a file outside the folder",
         [&] { std::filesystem::create_hard_link(outside.path("secret"), dir.path("client.puf")); }},
        {"a folder", [&] { std::filesystem::create_directory(dir.path("client.puf")); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(dir.path("client.puf").c_str(), 0600), 0); }},
    };
    // The updater gives the new program the old one's mode, so this 0755 would show up on the
    // secret if it were applied through the hard link.
    std::filesystem::permissions(dir.path("client"), std::filesystem::perms(0755));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all, because the previous case may have left a folder under this name.
        std::filesystem::remove_all(dir.path("client.puf"));
        c.make();
        started.clear();

        EXPECT_EQ(replace({"client", "client.puf", "/DUE"}), Outcome::old_restarted);

        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, dir.path("client"));
        EXPECT_EQ(read_file(dir.path("client")), "old");
        // symlink_status checks that the folder, FIFO or link is still there without following it.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.path("client.puf"))));
    }
    EXPECT_EQ(std::filesystem::status(outside.path("secret")).permissions(), std::filesystem::perms(0600));
}

// A folder in which no file may be renamed: for the superuser, while it is immutable; for
// anyone else, while it is not writable.
class RenamesRefused {
public:
    // Renames are refused through a descriptor of the folder itself, which the destructor also
    // uses to undo the change.
    explicit RenamesRefused(const std::string& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // Permission bits do not stop the superuser, so it sets the immutable flag instead; anyone
        // else gets 0500, read and search but no write.
        set_ = superuser_ ? change_flag(true) : fchmod(fd_, 0500) == 0;
    }
    ~RenamesRefused()
    {
        // Only a change that took effect is undone; the mode goes back to 0700, not to whatever
        // mode the folder had before.
        if (set_ && superuser_)
            change_flag(false);
        else if (set_)
            fchmod(fd_, 0700);
        close(fd_);
    }
    bool set() const { return set_; }

private:
    // Reads the flags, changes only FS_IMMUTABLE_FL and writes them back; false when the file
    // system refuses either ioctl.
    bool change_flag(bool immutable)
    {
        int flags = 0;
        if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int fd_;
    // Set from the effective user, since that decides whether permission bits apply.
    bool superuser_ = geteuid() == 0;
    bool set_ = false;
};

// A rename that cannot succeed is not retried: the station would have no program meanwhile.
TEST_F(ReplaceProgram, ARenameThatFailsForGoodStartsTheOldProgramAgainAtOnce)
{
    // The lock file is there before the folder refuses new files.
    updater::UpdaterLock{dir.path("client")};
    RenamesRefused refused(dir.folder());
    // Without the superuser's flag or a working chmod, the folder would still accept the rename
    // and the test would prove nothing.
    if (!refused.set())
        GTEST_SKIP() << "this system lets no folder refuse renames";
    // Default limits with a pause hook that only adds up time, so any retry would show as a
    // non-zero total.
    limits = {};
    std::chrono::milliseconds paused{0};
    limits.pause = [&](std::chrono::milliseconds d) { paused += d; };

    EXPECT_EQ(replace({"client", "client.puf", "/DUE"}), Outcome::old_restarted);

    // No pause at all: the restart came straight after the failed rename.
    EXPECT_EQ(paused, 0ms);

    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, dir.path("client"));
    expect_untouched();
}

TEST_F(ReplaceProgram, TheNewProgramKeepsTheOldOnesPermissions)
{
    // The two modes differ so the result shows whose was kept: 0750 from the old file, not 0700
    // from the new.
    std::filesystem::permissions(dir.path("client"), std::filesystem::perms(0750));
    std::filesystem::permissions(dir.path("client.puf"), std::filesystem::perms(0700));

    EXPECT_EQ(replace({"client", "client.puf", "/DUE"}), Outcome::started);

    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(read_file(dir.path("client")), "new");
    EXPECT_EQ(std::filesystem::status(dir.path("client")).permissions(), std::filesystem::perms(0750));
}

// The program is started only where no copy of it runs.
TEST_F(ReplaceProgram, StartsTheProgramOnlyWhenNoCopyOfItRuns)
{
    struct Case {
        const char* what;
        bool copy_runs;
        bool new_file;
        Outcome outcome;
        const char* program_after;
    } cases[] = {
        {"a copy runs, no new file", true, false, Outcome::left_alone, "old"},
        {"no copy runs, no new file", false, false, Outcome::started, "old"},
        {"no copy runs, a new file", false, true, Outcome::started, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        write_file(folder.path("client"), "old");
        if (c.new_file)
            write_file(folder.path("client.puf"), "new");
        // The copy holds the program's lock in a child process until it goes out of scope at the
        // end of the round.
        std::optional<RunningCopy> copy;
        if (c.copy_runs)
            copy.emplace(folder.path("client"));
        started.clear();

        EXPECT_EQ(replace({"client", "client.puf", "/DUE"}, folder.folder()), c.outcome);

        EXPECT_EQ(started.size(), c.outcome == Outcome::started ? 1u : 0u);
        EXPECT_EQ(read_file(folder.path("client")), c.program_after);
        // The new file stays only when there was one and a running copy kept it from being put in
        // place.
        EXPECT_EQ(std::filesystem::exists(folder.path("client.puf")), c.new_file && c.copy_runs);
    }
}

TEST_F(ReplaceProgram, StartsNothingWhileAnotherUpdaterWorksOnTheProgram)
{
    updater::UpdaterLock other(dir.path("client"));
    // The other updater's claim is held for the whole test, so replace meets it.
    ASSERT_TRUE(other.claim());

    EXPECT_EQ(replace({"client", "client.puf", "/DUE"}), Outcome::left_alone);
    EXPECT_TRUE(started.empty());
    expect_untouched();
    // A client starting now would learn from the lock that an update is under way.
    EXPECT_EQ(updater::hold_program_lock(dir.path("client")), updater::Hold::updating) << "a starting client sees it";
}

TEST_F(ReplaceProgram, WaitsForTheOldProgramToEndBeforeReplacingAndStartingIt)
{
    RunningCopy client(dir.path("client"));
    // Run on another thread, so this one can end the copy while replace still waits.
    auto replacing = std::async(std::launch::async, [&] { return replace({"client", "client.puf", "/DUE"}); });

    // Still running after 50 ms: replace is waiting on the copy, not done.
    EXPECT_EQ(replacing.wait_for(50ms), std::future_status::timeout);
    expect_untouched();
    client.end();

    EXPECT_EQ(replacing.get(), Outcome::started);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, dir.path("client"));
    EXPECT_EQ(started[0].parameters, "/DUE");
    // The restart carries a lock value that is not negative.
    EXPECT_GE(started[0].lock, 0);
    EXPECT_EQ(read_file(dir.path("client")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.path("client.puf")));
}

// An old program that takes long to end is waited for as long as it takes, time passing in the
// updater's own pauses: then the new one starts, and only then.
TEST_F(ReplaceProgram, AnOldProgramThatTakesLongToEndIsWaitedForThenReplacedAndStartedOnce)
{
    RunningCopy client(dir.path("client"));
    std::chrono::milliseconds waited{0};
    limits.retry_pause = 100ms;
    // Each pause adds to a count of time that never passes; with 100 ms pauses the copy ends after
    // 400 of them, and until then nothing may have started or moved.
    limits.pause = [&](std::chrono::milliseconds d) {
        EXPECT_TRUE(started.empty());
        expect_untouched();
        waited += d;
        if (waited >= 40s)
            client.end();
    };

    EXPECT_EQ(replace({"client", "client.puf", "/DUE"}), Outcome::started);

    EXPECT_GE(waited, 40s);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, dir.path("client"));
    EXPECT_EQ(read_file(dir.path("client")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.path("client.puf")));
}

} // namespace
