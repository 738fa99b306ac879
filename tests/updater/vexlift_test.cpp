// The updater program itself, copied into a temporary folder next to stand-in client builds.
#include "build_paths.h"
#include "stand_in_program.h"

#include "updater/replace_program.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>

namespace {

using namespace updater_test;
using updater::Outcome;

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

pid_t spawn(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

int exit_code_of(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Vexlift : public ::testing::Test {
protected:
    void SetUp() override { install_updater(dir); }

    static void install_updater(const TempFolder& folder)
    {
        std::filesystem::copy_file(build_paths::vexlift, folder.path("vexlift"));
    }

    // Starts the updater in the folder with the given arguments.
    static pid_t start(const TempFolder& folder, std::vector<std::string> args)
    {
        args.insert(args.begin(), folder.path("vexlift"));
        return spawn(args);
    }

    // Runs the updater with the given arguments and returns its exit code.
    int run(std::vector<std::string> args) { return exit_code_of(start(dir, std::move(args))); }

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

// Any name the file system allows: the names reach the updater as arguments of their own.
TEST_F(Vexlift, ReplacesAndStartsProgramsOfAnyName)
{
    for (const std::string name : {"my client", "say \"hi\"", "it's", "tab\tclient", "two\nlines", "-client",
                                   "back\\slash", "客户端", "\"quoted\""}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        install_updater(folder);
        write_stand_in(folder.path(name), "old");
        write_stand_in(folder.path(name + ".puf"), "new");

        EXPECT_EQ(exit_code_of(start(folder, {name, name + ".puf", "/DUE"})), 0);

        EXPECT_EQ(wait_for_start(folder), "new|/DUE\n");
        EXPECT_EQ(read_file(folder.path(name)), stand_in_script("new"));
        EXPECT_FALSE(std::filesystem::exists(folder.path(name + ".puf")));
    }
}

TEST_F(Vexlift, ANewFileWithASecondNameIsRefusedTheOldBuildStartsAndTheExitCodeSaysSo)
{
    TempFolder outside;
    write_stand_in(dir.path("client"), "old");
    write_stand_in(outside.path("program"), "outside");
    std::filesystem::permissions(outside.path("program"), std::filesystem::perms(0600));
    std::filesystem::create_hard_link(outside.path("program"), dir.path("client.puf"));

    EXPECT_EQ(run({"client", "client.puf", "/DUE"}), updater::exit_code(Outcome::old_restarted));

    EXPECT_EQ(wait_for_start(dir), "old|/DUE\n");
    EXPECT_EQ(std::filesystem::status(outside.path("program")).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(read_file(dir.path("client")), stand_in_script("old"));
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

// Copies of the client that hold their program while they run, as the client does: however
// many updaters run, and however they follow each other, one copy runs in the end.
TEST_F(Vexlift, StartsTheProgramOnlyWhenNoCopyOfItRuns)
{
    struct Case {
        const char* what;
        bool copy_runs; // a copy started by the user, before the updaters
        bool new_file;
        int side_by_side; // updaters started at once
        int later;        // updaters started once those have ended
        std::vector<std::string> copies;
    } cases[] = {
        {"ten updaters side by side", false, true, 10, 0, {"new|/DUE|handed_over"}},
        {"an updater after one that handed over", false, true, 1, 1, {"new|/DUE|handed_over"}},
        {"a copy runs, no new file", true, false, 1, 0, {"old||held"}},
        {"no copy runs, no new file", false, false, 1, 0, {"old|/DUE|handed_over"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        install_updater(folder);
        std::filesystem::copy_file(build_paths::old_copy, folder.path("client"));
        if (c.new_file)
            std::filesystem::copy_file(build_paths::new_copy, folder.path("client.puf"));
        const auto lines = [&] { return test_support::read_bytes(folder.path("started")); };
        AdoptStarted adopted;
        if (c.copy_runs) {
            ASSERT_GT(spawn({folder.path("client")}), 0);
            ASSERT_TRUE(test_support::poll_until([&] { return !lines().empty(); }, std::chrono::seconds(10),
                                                 [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }));
        }

        std::vector<int> codes;
        for (int round : {c.side_by_side, c.later}) {
            std::vector<pid_t> updaters;
            for (int i = 0; i < round; ++i)
                updaters.push_back(start(folder, {"client", "client.puf", "/DUE"}));
            for (pid_t updater : updaters)
                codes.push_back(exit_code_of(updater));
        }
        write_file(folder.path("end"), "");

        EXPECT_EQ(adopted.count(), static_cast<int>(c.copies.size()));
        std::vector<std::string> started;
        std::istringstream in(lines());
        for (std::string line; std::getline(in, line);)
            started.push_back(line);
        EXPECT_EQ(started, c.copies);
        const auto starting = static_cast<std::size_t>(std::count(codes.begin(), codes.end(), 0));
        EXPECT_EQ(starting, c.copy_runs ? 0u : 1u);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), updater::exit_code(Outcome::left_alone)),
                  static_cast<std::ptrdiff_t>(codes.size() - starting));
    }
}

} // namespace
