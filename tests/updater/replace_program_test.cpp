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

    std::optional<updater::Restart> replace(std::vector<std::string> args, std::chrono::milliseconds limit = 2s)
    {
        args.insert(args.begin(), dir.path("vexlift"));
        return updater::replace_program(dir.folder(), args, {limit, 5ms});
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
        auto restart = replace(c.args);
        ASSERT_EQ(restart.has_value(), c.restarts_old);
        if (restart) {
            EXPECT_EQ(restart->program, dir.path("client"));
        }
        expect_untouched();
    }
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

TEST_F(ReplaceProgram, GivesUpWhenTheOldProgramDoesNotEndAndRestartsIt)
{
    RunningClient client(dir.path("client"));

    auto restart = replace({"client", "client.puf", "/DUE"}, 100ms);

    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->program, dir.path("client"));
    EXPECT_EQ(restart->parameters, "/DUE");
    expect_untouched();
}

TEST_F(ReplaceProgram, WaitsForTheOldProgramToEndBeforeReplacingIt)
{
    RunningClient client(dir.path("client"));
    auto replacing = std::async(std::launch::async, [&] { return replace({"client", "client.puf", "/DUE"}, 10s); });

    EXPECT_EQ(replacing.wait_for(50ms), std::future_status::timeout);
    expect_untouched();
    client.end();

    ASSERT_TRUE(replacing.get());
    EXPECT_EQ(read_file(dir.path("client")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.path("client.puf")));
}

} // namespace
