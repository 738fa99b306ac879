// The publisher's tool, run as the publisher runs it; its signatures checked by the client's code.
#include "build_paths.h"
#include "file_bytes.h"
#include "temp_dir.h"

#include "update/release_signature.h"
#include "update/version_date.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::read_bytes;
using test_support::write_bytes;

// A spawn that fails leaves the defaults: exit_code -1 and empty texts.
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
        // argv points into the strings of args, the function's own copy, which outlive the spawn.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Output and errors go to files that are truncated on each run, so one run's text cannot
        // show in the next; they are read only after waitpid, once the tool has ended.
        posix_spawn_file_actions_addopen(&files, 1, (dir.path() / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&files, 2, (dir.path() / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        // posix_spawn takes argv[0] as the path and searches no PATH; the tool gets the test's
        // environment.
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0)
            return {};
        int status = 0;
        waitpid(pid, &status, 0);
        std::string out = read_bytes(dir.path() / "out.txt");
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        // A tool ended by a signal reports 128 plus the signal's number, as shells do.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out,
                read_bytes(dir.path() / "err.txt")};
    }

    // gtest builds the fixture anew for each test, so each test gets an empty folder of its own.
    test_support::TempDir dir;
};

TEST_F(UpdateSign, KeygenMakesANewKeyOnlyAndNeverThroughALink)
{
    auto made = update_sign({"keygen", path("update.key")});
    ASSERT_EQ(made.exit_code, 0);
    // keygen prints the public key on one line; the trailing newline is dropped, so it is 64
    // characters, the same text that public prints and that release_signature_valid takes.
    EXPECT_EQ(made.out.size(), 64u);
    // The secret key is readable and writable by its owner only.
    EXPECT_EQ(fs::status(path("update.key")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const std::string key = read_bytes(path("update.key"));

    // A second keygen over an existing key fails, and the next line checks that the key's bytes
    // are unchanged.
    EXPECT_NE(update_sign({"keygen", path("update.key")}).exit_code, 0) << "over the key clients trust";
    EXPECT_EQ(read_bytes(path("update.key")), key);
    EXPECT_EQ(update_sign({"public", path("update.key")}).out, made.out);

    // The link points at a file that does not exist, so the check below shows keygen made nothing
    // through it.
    fs::create_symlink(path("elsewhere.key"), path("linked.key"));
    EXPECT_NE(update_sign({"keygen", path("linked.key")}).exit_code, 0);
    EXPECT_FALSE(fs::exists(path("elsewhere.key")));
}

TEST_F(UpdateSign, SignsTheProgramAsTheReleaseOfItsVersion)
{
    const std::string public_key = update_sign({"keygen", path("update.key")}).out;
    const std::string program = "#!/bin/sh\necho release\n";
    write_bytes(path("QOR.exe"), program);

    // An ordinary date, a leap day, and tomorrow, the latest date the tool accepts, as the refusal
    // cases below show.
    for (const std::string& version :
         {std::string("2026-12-13"), std::string("2024-02-29"), update::tomorrow_version_date()}) {
        SCOPED_TRACE(version);
        ASSERT_EQ(update_sign({"sign", path("update.key"), path("QOR.exe"), version}).exit_code, 0);

        // The signature is written beside the program under its name plus ".sig".
        const std::string signature = read_bytes(path("QOR.exe.sig"));
        EXPECT_EQ(signature.size(), 64u);
        EXPECT_TRUE(update::release_signature_valid(version, program, signature, public_key));
        // The signature covers both the version and the program's bytes: another date, or one
        // added space, makes it invalid.
        EXPECT_FALSE(update::release_signature_valid("2000-01-01", program, signature, public_key));
        EXPECT_FALSE(update::release_signature_valid(version, program + " ", signature, public_key));
    }
}

// Every bad input is refused with a message that says what is wrong, and signs nothing.
TEST_F(UpdateSign, RefusesBadInputWithAMessageAndWritesNothing)
{
    ASSERT_EQ(update_sign({"keygen", path("update.key")}).exit_code, 0);
    write_bytes(path("QOR.exe"), "#!/bin/sh\n");
    write_bytes(path("short.key"), "not a key");
    // The right size for a secret key, made of one repeated byte.
    write_bytes(path("random.key"), std::string(crypto_sign_SECRETKEYBYTES, '\x5a'));
    fs::create_directory(path("folder"));
    write_bytes(path("blocked.exe"), "#!/bin/sh\n");
    fs::create_directory(path("blocked.exe.sig"));
    // With no writer, a fifo would block whoever opens it to read, so the tool must refuse it by
    // its type alone.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        // Malformed or future dates and a missing argument exit with 2; unusable files and keys
        // exit with 1.
        int exit_code;
        std::string said;
    } cases[] = {
        {{"sign", path("update.key"), path("QOR.exe"), "9999-99-99"}, 2, "not a version date"},
        {{"sign", path("update.key"), path("QOR.exe"), "2026-13-45"}, 2, "not a version date"},
        {{"sign", path("update.key"), path("QOR.exe"), "0000-00-00"}, 2, "not a version date"},
        {{"sign", path("update.key"), path("QOR.exe"), "2026-02-30"}, 2, "not a version date"},
        {{"sign", path("update.key"), path("QOR.exe"), "2026-1-3"}, 2, "not a version date"},
        // In the future: it would pass as newer than every release until then, for ever.
        {{"sign", path("update.key"), path("QOR.exe"), "9999-12-31"}, 2, "later than tomorrow"},
        {{"sign", path("update.key"), path("QOR.exe"), "2062-12-13"}, 2, "later than tomorrow"},
        {{"sign", path("update.key"), path("QOR.exe")}, 2, "usage"},
        {{"sign", path("update.key"), path("folder"), "2026-12-13"}, 1, "folder is a folder, not a file"},
        {{"sign", path("update.key"), path("missing"), "2026-12-13"}, 1, "cannot read " + path("missing")},
        {{"sign", path("update.key"), path("pipe"), "2026-12-13"}, 1, "pipe is not a plain file"},
        {{"sign", path("folder"), path("QOR.exe"), "2026-12-13"}, 1, "folder is a folder, not a file"},
        {{"sign", path("missing"), path("QOR.exe"), "2026-12-13"}, 1, "cannot read " + path("missing")},
        {{"sign", path("pipe"), path("QOR.exe"), "2026-12-13"}, 1, "pipe is not a plain file"},
        {{"sign", path("short.key"), path("QOR.exe"), "2026-12-13"}, 1, "short.key is no secret key"},
        // The size of a key, but no key: its signatures no client would accept.
        {{"sign", path("random.key"), path("QOR.exe"), "2026-12-13"}, 1, "random.key is no secret key"},
        {{"sign", path("update.key"), path("blocked.exe"), "2026-12-13"}, 1, "cannot write " + path("blocked.exe.sig")},
        {{"public", path("folder")}, 1, "folder is a folder, not a file"},
        {{"public", path("short.key")}, 1, "short.key is no secret key"},
        {{"public", path("random.key")}, 1, "random.key is no secret key"},
        {{"keygen", path("folder")}, 1, "cannot write " + path("folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());

        const ToolRun run = update_sign(c.args);

        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // A refusal prints nothing on standard output, not even part of a key.
        EXPECT_EQ(run.out, "");
        for (const char* written : {"QOR.exe.sig", "folder.sig", "missing.sig", "pipe.sig"})
            EXPECT_FALSE(fs::exists(path(written))) << written;
        // The folder standing where blocked.exe's signature would go is still a folder: a write
        // that failed replaced nothing.
        EXPECT_TRUE(fs::is_directory(path("blocked.exe.sig")));
    }
}

} // namespace
