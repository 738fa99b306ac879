/*
 * Tests how TDM keeps local_setting.txt in the ZINTU folder under the documents folder. The file
 * is written in GBK with CRLF unless it began with a UTF-8 byte order mark, and lines nobody
 * changed go back byte for byte. A password found in the file or put into the list goes to the
 * credential store or is dropped, never back to the file. A file that cannot be read, is oversized
 * or cannot be fully saved is left as it was, the failure costs no login, and it is to be told
 * once for each stretch of failures. Each test builds DmParts on a temporary folder, with a
 * FakePeer answering the logins.
 */
#include "datamodule/tdm.h"

#include "dm_fixtures.h"
#include "fake_peer.h"
#include "peer_packets.h"
#include "protocol/commands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace dm_test;
using datamodule::TDM;
using test_support::answer;
using test_support::FakePeer;

namespace {

// "南京站" in GBK.
const std::string nanjing_gbk = "\xC4\xCF\xBE\xA9\xD5\xBE";
// A file that began with these bytes gets them back in front when it is saved.
const std::string utf8_bom = "\xEF\xBB\xBF";

} // namespace

TEST(LocalSettings, NoFileReadsEmptyAndTheFirstSaveCreatesFolderAndFile)
{
    DmParts parts;
    auto dm = parts.make_dm();
    // Reading a missing file gives an empty list and creates nothing; the folder appears only with
    // the first save below.
    EXPECT_TRUE(dm->local_setting().empty());
    EXPECT_EQ(dm->local_setting().value("login_user_id"), "");
    EXPECT_FALSE(std::filesystem::exists(parts.docs.path() / "ZINTU"));

    EXPECT_TRUE(dm->change_client_city(320100));

    // The city change is saved at once, so the new file holds that single entry.
    EXPECT_EQ(read_bytes(parts.settings_path()), "city_id=320100\r\n");
    EXPECT_EQ(dm->client().city_id(), 320100);
}

TEST(LocalSettings, DocumentsPathEndingInASeparatorGivesOneSeparator)
{
    DmParts parts;
    datamodule::TDMSetup setup;
    setup.documents_path = parts.docs.path().string() + "/";
    setup.server_host = "127.0.0.1";
    TDM dm(setup);
    EXPECT_EQ(dm.local_setting_filename().string(), parts.docs.path().string() + "/ZINTU/local_setting.txt");
}

TEST(LocalSettings, AnsiFileIsWrittenInGbkWithCrLfAndReadBack)
{
    DmParts parts;
    {
        auto dm = parts.make_dm();
        dm->local_setting().set_value("login_station", "南京站");
        dm->local_setting().set_value("login_save_pass", "1");
        ASSERT_TRUE(dm->save_local_setting());
    }
    const std::string expected = "login_station=" + nanjing_gbk + "\r\nlogin_save_pass=1\r\n";
    EXPECT_EQ(read_bytes(parts.settings_path()), expected);

    auto dm = parts.make_dm();
    // The name is asked for in another case than it was written in and still found.
    EXPECT_EQ(dm->local_setting().value("LOGIN_STATION"), "南京站");
    // A second save with nothing changed gives the same bytes, so the GBK file reads and writes
    // back without loss.
    ASSERT_TRUE(dm->save_local_setting());
    EXPECT_EQ(read_bytes(parts.settings_path()), expected);
}

TEST(LocalSettings, FileWithUtf8ByteOrderMarkIsWrittenBackInUtf8)
{
    DmParts parts;
    write_bytes(parts.settings_path(), utf8_bom + "login_station=南京站\r\n");
    auto dm = parts.make_dm();
    EXPECT_EQ(dm->local_setting().value("login_station"), "南京站");

    // The new key is appended after the lines already there, and the mark stays in front.
    ASSERT_TRUE(dm->change_client_city_xian(320100, 320105));

    EXPECT_EQ(read_bytes(parts.settings_path()), utf8_bom + "login_station=南京站\r\ncity_id=320100\r\n");
    EXPECT_EQ(dm->client().city_id(), 320100);
    EXPECT_EQ(dm->client().xian_id(), 320105);
}

TEST(LocalSettings, PasswordOfAnOldFileLeavesTheFile)
{
    struct Case {
        const char* name;
        bool with_store;
        bool store_available;
        const char* save_pass;
        const char* remembered;
    };
    const Case cases[] = {
        {"moved to the store", true, true, "1", "old-secret"},
        {"store unavailable: forgotten", true, false, "1", ""},
        {"no store: forgotten", false, true, "1", ""},
        {"not to be kept: forgotten, the store untouched", true, true, "0", ""},
    };
    // Each case writes an old file that holds the password; merely building the data module
    // rewrites it without that line. The password is kept only with a store that is there and
    // available and with login_save_pass set to "1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DmParts parts;
        parts.store.available = c.store_available;
        const std::string choice = std::string("login_save_pass=") + c.save_pass + "\r\n";
        write_bytes(parts.settings_path(), "login_user_id=a\r\nlogin_user_pass=old-secret\r\n" + choice);

        auto dm = parts.make_dm(0, c.with_store);

        // Checked before any save call: the rewrite happens while the data module is built.
        EXPECT_EQ(read_bytes(parts.settings_path()), "login_user_id=a\r\n" + choice);
        EXPECT_EQ(dm->local_setting().index_of_name("login_user_pass"), -1);
        EXPECT_EQ(remembered(*dm), c.remembered);
        if (std::string(c.save_pass) == "0") {
            // With the choice "0" the store is read once and never written to.
            EXPECT_EQ(parts.store.calls, std::vector<std::string>{"read login_user_pass"});
        }
    }
}

TEST(LocalSettings, PasswordPutIntoTheListIsMovedBeforeTheListIsWritten)
{
    DmParts parts;
    auto dm = parts.make_dm();
    dm->local_setting().set_value("login_save_pass", "1");
    dm->local_setting().set_value("login_user_pass", "typed");

    ASSERT_TRUE(dm->save_local_setting());

    // The password put into the list is moved to the store during the save, so only the choice
    // reaches the file.
    EXPECT_EQ(read_bytes(parts.settings_path()), "login_save_pass=1\r\n");
    EXPECT_EQ(remembered(*dm), "typed");
    // Forgetting empties the store too, so nothing is remembered afterwards.
    dm->forget_password();
    EXPECT_EQ(remembered(*dm), "");
}

TEST(LocalSettings, LoginWithoutCredentialStoreRemembersNoPassword)
{
    FakePeer peer;
    answer(peer, protocol::cmd_login, 1, "User_cityid=310100");
    DmParts parts;
    auto dm = parts.make_dm(peer.port(), false);

    auto out = dm->login("shanghai", "secret", "1");

    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.settings_failed);
    EXPECT_EQ(remembered(*dm), "");
    // Without a store the password goes nowhere, not even into the file.
    EXPECT_EQ(read_bytes(parts.settings_path()).find("secret"), std::string::npos);
}

TEST(LocalSettings, SettingsThatCannotBeReadOrWrittenDoNotCostTheLogin)
{
    struct Case {
        const char* name;
        void (*arrange)(DmParts&);
    };
    const Case cases[] = {
        {"a folder where the file should be",
         [](DmParts& p) { std::filesystem::create_directories(p.settings_path()); }},
        {"a file where the documents folder should be",
         [](DmParts& p) {
             // The temporary folder is still empty here, so remove takes it away and a plain file
             // takes its name.
             std::filesystem::remove(p.docs.path());
             write_bytes(p.docs.path(), "not a folder");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePeer peer;
        answer(peer, protocol::cmd_login, 1, "User_cityid=310100\r\nUser_realname=上海站");
        DmParts parts;
        c.arrange(parts);
        auto dm = parts.make_dm(peer.port());

        auto out = dm->login("shanghai", "secret", "1");

        EXPECT_TRUE(out.ok);
        EXPECT_TRUE(out.settings_failed);
        EXPECT_TRUE(dm->client().logined());
        EXPECT_EQ(dm->client().city_id(), 310100);
        EXPECT_EQ(dm->client().user(), "上海站");
        // The prompt is hidden even though the settings failed.
        EXPECT_EQ(parts.progress.calls.back(), "hide");
        // The save fails, yet the client's city changes all the same.
        EXPECT_FALSE(dm->change_client_city(320100));
        EXPECT_EQ(dm->client().city_id(), 320100);
    }
}

// The user hears of failing settings once, however many saves fail in a row, and again only
// after the settings worked in between.
TEST(LocalSettings, AFailureIsToBeToldOnceForEachStretchOfFailures)
{
    DmParts parts;
    auto dm = parts.make_dm();
    EXPECT_FALSE(dm->settings_failure_untold());
    std::filesystem::create_directories(parts.settings_path()); // a folder where the file belongs

    EXPECT_FALSE(dm->change_client_city(320100));
    // Asking clears the flag: the second question right after gets false.
    EXPECT_TRUE(dm->settings_failure_untold());
    EXPECT_FALSE(dm->settings_failure_untold());
    EXPECT_FALSE(dm->change_client_city(310100));
    // A second failure in the same stretch is not to be told again.
    EXPECT_FALSE(dm->settings_failure_untold());

    std::filesystem::remove(parts.settings_path());
    // A save that works ends the stretch, so a later failure is to be told anew.
    EXPECT_TRUE(dm->change_client_city(320100));
    EXPECT_FALSE(dm->settings_failure_untold());
    std::filesystem::remove(parts.settings_path());
    std::filesystem::create_directories(parts.settings_path());
    EXPECT_FALSE(dm->change_client_city(310100));
    EXPECT_TRUE(dm->settings_failure_untold());
}

TEST(LocalSettings, FileThatCannotBeReadIsNeverOverwritten)
{
    // Root reads a file whatever its permission bits say, so the unreadable file cannot be made.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not keep root from reading a file";
    DmParts parts;
    write_bytes(parts.settings_path(), "city_id=320100\r\nlogin_station=x\r\n");
    // The bits are replaced, not added: only owner_write is left, so the file cannot be read.
    std::filesystem::permissions(parts.settings_path(), std::filesystem::perms::owner_write);
    auto dm = parts.make_dm();

    // A file that could not be read is not saved over, as that would throw away lines never read.
    EXPECT_FALSE(dm->change_client_city(110100));

    // Read permission is added back only so that the test itself can check the bytes.
    std::filesystem::permissions(parts.settings_path(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(read_bytes(parts.settings_path()), "city_id=320100\r\nlogin_station=x\r\n");
}

TEST(LocalSettings, LinesNobodyChangedAreWrittenBackByteForByte)
{
    DmParts parts;
    const std::string odd_line = "note=\xFF\xFFz"; // no valid GBK: reads as "note=??z"
    write_bytes(parts.settings_path(), "city_id=1\r\n" + odd_line + "\r\nlogin_station=" + nanjing_gbk + "\r\n");
    auto dm = parts.make_dm();
    EXPECT_EQ(dm->local_setting().value("note"), "??z");

    ASSERT_TRUE(dm->change_client_city(320100));

    EXPECT_EQ(read_bytes(parts.settings_path()),
              "city_id=320100\r\n" + odd_line + "\r\nlogin_station=" + nanjing_gbk + "\r\n");
}

namespace {

// Lets no file of this process grow past max_bytes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t max_bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The default action of SIGXFSZ ends the process; with the signal ignored, a write past
        // the limit fails and the save sees the failure.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered; the hard limit stays as it was, so the destructor can
        // raise it again.
        limit.rlim_cur = max_bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int);
};

} // namespace

TEST(LocalSettings, ASaveThatCannotBeCompletedLeavesTheOldFileWhole)
{
    DmParts parts;
    std::string old_file;
    // Lines key0 to key9 take 12 bytes each and key10 to key65 take 13, so the file holds 120 +
    // 728 = 848 bytes, far past the 100-byte limit, and no rewrite of it can be completed.
    for (int i = 0; i < 66; ++i)
        old_file += "key" + std::to_string(i) + "=value\r\n";
    write_bytes(parts.settings_path(), old_file);
    auto dm = parts.make_dm();
    dm->local_setting().set_value("login_station", "南京站");
    {
        FileSizeLimit full_disk(100);
        EXPECT_FALSE(dm->save_local_setting());
    }
    EXPECT_EQ(read_bytes(parts.settings_path()), old_file);
    // Exactly one entry is left in the settings folder, so whatever the failed save wrote on its
    // way is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(parts.settings_path().parent_path()), {}), 1);
}

TEST(LocalSettings, AnOversizedFileIsUnreadableAndNeverOverwritten)
{
    DmParts parts;
    // 11 bytes of a valid line plus 1048576 bytes of 'x': the whole file counts as unreadable, not
    // just its tail.
    const std::string huge = "city_id=1\r\n" + std::string(1 << 20, 'x');
    write_bytes(parts.settings_path(), huge);
    auto dm = parts.make_dm();

    EXPECT_TRUE(dm->local_setting().empty());
    EXPECT_FALSE(dm->change_client_city(320100));
    EXPECT_EQ(std::filesystem::file_size(parts.settings_path()), huge.size());
}

// Without a documents folder the settings are a failure, never a file wherever the program
// was started.
TEST(LocalSettings, NoDocumentsFolderIsASettingsFailure)
{
    FakePeer peer;
    answer(peer, protocol::cmd_login, 1, "User_cityid=310100");
    TempDir start_folder;
    auto old_folder = std::filesystem::current_path();
    // An empty folder as the current directory shows any file written relative to it, which the
    // check at the end would catch.
    std::filesystem::current_path(start_folder.path());
    {
        DmParts parts;
        datamodule::TDMSetup setup;
        setup.documents_path = std::filesystem::path();
        setup.server_host = "127.0.0.1";
        TDM dm(setup);
        dm.client().set_port(peer.port());

        auto out = dm.login("shanghai", "secret", "1");

        EXPECT_TRUE(out.ok);
        EXPECT_TRUE(out.settings_failed);
        EXPECT_FALSE(dm.save_local_setting());
    }
    // The old directory is restored before the check, which needs only the folder's absolute path.
    std::filesystem::current_path(old_folder);
    EXPECT_TRUE(std::filesystem::is_empty(start_folder.path()));
}
