// The updater's decisions, run in this process so that a test can hold the old program's lock
// and use a short wait limit.
#include "stand_in_program.h"

#include "updater/program_lock.h"
#include "updater/replace_program.h"

#include <future>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace updater_test;
using namespace std::chrono_literals;

class ReplaceProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_file(dir.path("client"), "old");
        write_file(dir.path("client.puf"), "new");
    }

    // What the updater started.
    std::vector<updater::Restart> replace(std::vector<std::string> args, std::chrono::milliseconds limit = 2s)
    {
        args.insert(args.begin(), dir.path("vexlift"));
        std::vector<updater::Restart> started;
        updater::replace_program(dir.folder(), args, {limit, 5ms},
                                 [&](const updater::Restart& r) { started.push_back(r); });
        return started;
    }

    void expect_untouched()
    {
        EXPECT_EQ(read_file(dir.path("client")), "old");
        EXPECT_EQ(read_file(dir.path("client.puf")), "new");
    }

    TempFolder dir;
};

TEST_F(ReplaceProgram, RefusesNamesWithFolderPartsAndTouchesNothing)
{
    struct Case {
        std::vector<std::string> args;
        bool restarts_old;
    } cases[] = {
        {{"client", "client.puf"}, false},
        {{"../client", "client.puf", "/DUE"}, false},
        {{"sub/client", "client.puf", "/DUE"}, false},
        {{"client", "../client.puf", "/DUE"}, true},
        {{"client", "/tmp/client.puf", "/DUE"}, true},
        {{"client", "..", "/DUE"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        auto started = replace(c.args);
        ASSERT_EQ(started.size(), c.restarts_old ? 1u : 0u);
        if (c.restarts_old) {
            EXPECT_EQ(started[0].program, dir.path("client"));
        }
        expect_untouched();
    }
}

TEST_F(ReplaceProgram, SymbolicLinksInTheFolderAreNeitherFollowedNorStarted)
{
    TempFolder outside;
    write_file(outside.path("program"), "outside");
    struct Case {
        const char* link;
        bool restarts_old;
    } cases[] = {{"client", false}, {"client.puf", true}, {"client.lock", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        for (const char* name : {"client", "client.puf", "client.lock"})
            std::filesystem::remove(dir.path(name));
        SetUp();
        std::filesystem::remove(dir.path(c.link));
        std::filesystem::create_symlink(outside.path("program"), dir.path(c.link));

        auto started = replace({"client", "client.puf", "/DUE"});

        EXPECT_EQ(started.size(), c.restarts_old ? 1u : 0u);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path(c.link)));
        EXPECT_EQ(read_file(outside.path("program")), "outside");
        if (c.restarts_old) {
            EXPECT_EQ(read_file(dir.path("client")), "old");
        }
    }
}

TEST_F(ReplaceProgram, TheNewProgramKeepsTheOldOnesPermissions)
{
    std::filesystem::permissions(dir.path("client"), std::filesystem::perms(0750));
    std::filesystem::permissions(dir.path("client.puf"), std::filesystem::perms(0700));

    ASSERT_EQ(replace({"client", "client.puf", "/DUE"}).size(), 1u);

    EXPECT_EQ(read_file(dir.path("client")), "new");
    EXPECT_EQ(std::filesystem::status(dir.path("client")).permissions(), std::filesystem::perms(0750));
}

// A stand-in for the running client: a process that holds the program's lock until told to end.
class RunningClient {
public:
    explicit RunningClient(const std::string& program)
    {
        int ready[2], end[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(end), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(end[1]);
            char c = updater::hold_program_lock(program) ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(end[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(end[0]);
        end_ = end[1];
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        close(ready[0]);
    }
    ~RunningClient() { end(); }

    void end()
    {
        if (pid_ <= 0)
            return;
        close(end_);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int end_ = -1;
};

TEST_F(ReplaceProgram, StartsNothingWhileTheOldProgramStillRunsAfterTheWait)
{
    RunningClient client(dir.path("client"));

    EXPECT_TRUE(replace({"client", "client.puf", "/DUE"}, 100ms).empty());
    expect_untouched();
}

TEST_F(ReplaceProgram, StartsNothingWhileAnotherUpdaterWorksOnTheProgram)
{
    updater::UpdaterLock other(dir.path("client"));
    ASSERT_TRUE(other.claim());

    EXPECT_TRUE(replace({"client", "client.puf", "/DUE"}).empty());
    expect_untouched();
    EXPECT_FALSE(updater::hold_program_lock(dir.path("client"))) << "the client sees the updater too";
}

TEST_F(ReplaceProgram, WaitsForTheOldProgramToEndBeforeReplacingAndStartingIt)
{
    RunningClient client(dir.path("client"));
    auto replacing = std::async(std::launch::async, [&] { return replace({"client", "client.puf", "/DUE"}, 10s); });

    EXPECT_EQ(replacing.wait_for(50ms), std::future_status::timeout);
    expect_untouched();
    client.end();

    auto started = replacing.get();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, dir.path("client"));
    EXPECT_EQ(started[0].parameters, "/DUE");
    EXPECT_EQ(read_file(dir.path("client")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.path("client.puf")));
}

} // namespace
