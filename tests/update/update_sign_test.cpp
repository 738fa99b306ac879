// The publisher's tool, run as the publisher runs it; its signatures checked by the client's code.
#include "build_paths.h"
#include "file_bytes.h"
#include "temp_dir.h"

#include "update/release_signature.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::read_bytes;
using test_support::write_bytes;

struct ToolRun {
    // The exit code; 128 + the signal's number when a signal ended the tool.
    int exit_code = -1;
    std::string out;
    std::string err;
};

class UpdateSign : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir.path() / name).string(); }

    // Runs the tool with args, its output and errors caught in files of their own.
    ToolRun update_sign(std::vector<std::string> args)
    {
        args.insert(args.begin(), build_paths::update_sign);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (dir.path() / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, (dir.path() / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0)
            return {};
        int status = 0;
        waitpid(pid, &status, 0);
        std::string out = read_bytes(dir.path() / "out.txt");
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out, read_bytes(dir.path() / "err.txt")};
    }

    test_support::TempDir dir;
};

TEST_F(UpdateSign, KeygenMakesANewKeyOnlyAndNeverThroughALink)
{
    auto made = update_sign({"keygen", path("update.key")});
    ASSERT_EQ(made.exit_code, 0);
    EXPECT_EQ(made.out.size(), 64u);
    EXPECT_EQ(fs::status(path("update.key")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const std::string key = read_bytes(path("update.key"));

    EXPECT_NE(update_sign({"keygen", path("update.key")}).exit_code, 0) << "over the key clients trust";
    EXPECT_EQ(read_bytes(path("update.key")), key);
    EXPECT_EQ(update_sign({"public", path("update.key")}).out, made.out);

    fs::create_symlink(path("elsewhere.key"), path("linked.key"));
    EXPECT_NE(update_sign({"keygen", path("linked.key")}).exit_code, 0);
    EXPECT_FALSE(fs::exists(path("elsewhere.key")));
}

TEST_F(UpdateSign, SignsTheProgramAsTheReleaseOfItsVersion)
{
    const std::string public_key = update_sign({"keygen", path("update.key")}).out;
    const std::string program = "#!/bin/sh\necho release\n";
    write_bytes(path("QOR.exe"), program);

    EXPECT_EQ(update_sign({"sign", path("update.key"), path("QOR.exe")}).exit_code, 2) << "no version";
    EXPECT_EQ(update_sign({"sign", path("update.key"), path("QOR.exe"), "2026-1-3"}).exit_code, 2);
    ASSERT_EQ(update_sign({"sign", path("update.key"), path("QOR.exe"), "2026-12-13"}).exit_code, 0);

    const std::string signature = read_bytes(path("QOR.exe.sig"));
    EXPECT_EQ(signature.size(), 64u);
    EXPECT_TRUE(update::release_signature_valid("2026-12-13", program, signature, public_key));
    EXPECT_FALSE(update::release_signature_valid("2026-12-14", program, signature, public_key));
    EXPECT_FALSE(update::release_signature_valid("2026-12-13", program + " ", signature, public_key));
}

} // namespace
