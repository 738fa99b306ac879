// End to end: a program built from the client's update code updates itself from a local
// HTTP server to its second build through the real updater, and the new build runs.
#include "build_paths.h"
#include "file_bytes.h"
#include "temp_dir.h"
#include "update_server.h"
#include "widgets.h"

#include <QString>

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <sstream>

namespace {

using test_support::read_bytes;

std::vector<std::string> lines_of(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in(read_bytes(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the program, named as the system names it, to its end; its exit code.
int run(const std::string& program, const std::vector<std::string>& environment)
{
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Also under a name that is no valid UTF-8: the program finds its files by the name's bytes.
TEST(SelfUpdate, OldBuildReplacesItselfWithTheSignedNewBuildWhichThenRuns)
{
    update_test::UpdateServer server;
    update_test::Publisher publisher;
    const std::string new_build = read_bytes(build_paths::new_stand_in);
    server.put("/QOR/Version.txt", "2026-12-13\r\nnew build\r\n");
    server.put("/QOR/QOR.exe", new_build);
    server.put("/QOR/QOR.exe.sig", publisher.sign("2026-12-13", new_build));

    for (const std::string name : {"client", "client\xff\xfe"}) {
        SCOPED_TRACE(QString::fromStdString(name).toStdString());
        test_support::TempDir install;
        const std::string program = (install.path() / name).string();
        std::filesystem::copy_file(build_paths::old_stand_in, program);

        EXPECT_EQ(run(program, {"STAND_IN_UPDATE_URL=" + server.base_url(),
                                "STAND_IN_PUBLIC_KEY=" + publisher.public_key_hex()}),
                  0);

        const auto runs = install.path() / "runs.txt";
        ASSERT_TRUE(ui_test::wait_until([&] { return lines_of(runs).size() >= 2; }, 30000)) << read_bytes(runs);
        EXPECT_EQ(lines_of(runs), (std::vector<std::string>{"2017-05-25||程序升级需要重新载入",
                                                            "2026-12-13|/DUE|当前软件已是最新版本"}));
        EXPECT_EQ(read_bytes(program), new_build);
        EXPECT_FALSE(std::filesystem::exists(program + ".puf"));
        EXPECT_TRUE(std::filesystem::exists(program + ".lock")) << "the lock beside the program";
    }
}

} // namespace
