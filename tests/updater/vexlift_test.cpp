// The updater program itself, copied into a temporary folder next to stand-in client builds.
#include "build_paths.h"
#include "stand_in_program.h"

#include "updater/start_program.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

using namespace updater_test;

// Makes this process the parent of whatever the updater starts and leaves behind, so a test can
// count the programs started instead of waiting for a sign of one that may never come.
class AdoptStarted {
public:
    AdoptStarted() { EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    ~AdoptStarted() { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // Once the updater has ended: waits for every program it started to end; how many there were.
    int count()
    {
        int n = 0;
        while (waitpid(-1, nullptr, 0) > 0)
            ++n;
        return n;
    }
};

class Vexlift : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::copy_file(build_paths::vexlift, dir.path("vexlift")); }

    // Runs the updater with the given arguments and returns its exit code.
    int run(std::vector<std::string> args)
    {
        args.insert(args.begin(), dir.path("vexlift"));
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder dir;
};

TEST_F(Vexlift, ReplacesTheProgramAndStartsTheNewBuild)
{
    write_stand_in(dir.path("client"), "old");
    write_stand_in(dir.path("client.puf"), "new");
    AdoptStarted started;

    EXPECT_EQ(run({"client", "client.puf", "/DUE"}), 0);

    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(wait_for_start(dir), "new|/DUE\n");
    EXPECT_EQ(read_file(dir.path("client")), stand_in_script("new"));
    EXPECT_FALSE(std::filesystem::exists(dir.path("client.puf")));
}

TEST_F(Vexlift, WithoutTheDownloadStartsTheOldProgramUnchanged)
{
    write_stand_in(dir.path("client"), "old");

    EXPECT_EQ(run({"client", "client.puf", "/DUE"}), 0);

    EXPECT_EQ(wait_for_start(dir), "old|/DUE\n");
    EXPECT_EQ(read_file(dir.path("client")), stand_in_script("old"));
}

TEST_F(Vexlift, ReadsAQuotedNameWithABlankAsOneArgument)
{
    write_stand_in(dir.path("my client"), "old");
    write_stand_in(dir.path("my client.puf"), "new");

    // Started as the client starts it: one parameters text.
    ASSERT_TRUE(updater::start_program(dir.path("vexlift"), "\"my client\" \"my client.puf\" /DUE"));

    EXPECT_EQ(wait_for_start(dir), "new|/DUE\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("my client.puf")));
}

TEST_F(Vexlift, TwoArgumentsOnlyEndAtOnceWithCodeZeroAndStartNothing)
{
    write_stand_in(dir.path("client"), "old");
    write_stand_in(dir.path("client.puf"), "new");
    AdoptStarted started;

    EXPECT_EQ(run({"client", "client.puf"}), 0);

    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(read_file(dir.path("client")), stand_in_script("old"));
    EXPECT_TRUE(std::filesystem::exists(dir.path("client.puf")));
}

} // namespace
