// The download in the client against local HTTP servers standing in for the update server: a
// plain file server, and one that misbehaves as the test says.
#include "build_paths.h"
#include "scripted_http_server.h"
#include "update_server.h"
#include "widgets.h"

#include "platform/ansi.h"
#include "ui/common/message_box.h"
#include "ui/update/frm_progress.h"
#include "ui/update/running_copy.h"
#include "ui/update/updater_file.h"
#include "ui/update/upgrade.h"
#include "updater/program_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using update_test::Publisher;
using update_test::ScriptedHttpServer;
using update_test::TrickleClock;
using update_test::UpdateServer;

const std::string new_program = "#!/bin/sh\necho new build\n";

std::string read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The process whose program file is path, when one runs.
pid_t process_running(const std::string& path)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path() / "exe", ec) == path)
            return std::stoi(entry.path().filename().string());
    }
    return 0;
}

std::vector<std::string> command_line_of(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    return args;
}

// A program folder and the client's settings for it, with every message box scripted.
class UpgradeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.client_version = "2017-05-25";
        settings.program_path = path("client").toStdString();
        settings.terminate = [this] { ++terminated; };
        settings.public_key = publisher.public_key_hex();
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path("client")));
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    void expect_nothing_written()
    {
        EXPECT_FALSE(QFileInfo::exists(path("client.puf")));
        EXPECT_FALSE(QFileInfo::exists(path("vexlift")));
        EXPECT_EQ(terminated, 0);
    }

    // The new program and the updater, as a download leaves them.
    void leave_download()
    {
        QFile downloaded(path("client.puf"));
        ASSERT_TRUE(downloaded.open(QIODevice::WriteOnly) && downloaded.write(new_program.c_str()) > 0);
        downloaded.close();
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(build_paths::vexlift), path("vexlift")));
    }

    Publisher publisher;
    QTemporaryDir folder;
    ui::UpgradeSettings settings;
    ui::ScriptedMessageBoxes boxes;
    int terminated = 0;
};

class Upgrade : public UpgradeFixture {
protected:
    // Starting the server takes a while; the tests share one, each in a folder of its own.
    static void SetUpTestSuite() { shared_server = new UpdateServer; }
    static void TearDownTestSuite() { delete shared_server; }

    void SetUp() override
    {
        UpgradeFixture::SetUp();
        site = "/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        settings.base_url = server.base_url() + site;
    }

    void put(const std::string& path, const std::optional<std::string>& content)
    {
        server.put_or_remove(site + path, content);
    }

    // The version file is written in the ANSI code page, as the publisher's system writes it.
    void publish(const std::string& version_file, const std::string& program, const std::string& signed_as)
    {
        put("/QOR/Version.txt", platform::utf8_to_ansi(version_file));
        put("/QOR/QOR.exe", program);
        put("/QOR/QOR.exe.sig", publisher.sign(signed_as, program));
    }

    static inline UpdateServer* shared_server = nullptr;
    UpdateServer& server = *shared_server;
    std::string site;
};

TEST_F(Upgrade, WithoutAVersionFileSaysThereIsNoUpdate)
{
    ui::check_upgrade(settings);

    EXPECT_EQ(boxes.texts(), QStringList{"没有可用的升级信息"});
    expect_nothing_written();
}

TEST_F(Upgrade, OnlyAVersionDatedLaterThanThisProgramIsOffered)
{
    struct Case {
        const char* version_file;
        const char* signed_as;
        const char* said;
    } cases[] = {
        {"版本2017-05-25正式版\r\n", "2017-05-25", "当前软件已是最新版本"},
        {"2016-01-01\r\n", "2016-01-01", "当前软件已是最新版本"}, // an older build, signed as what it is
        {"2017-05-24\r\n", "2017-05-24", "当前软件已是最新版本"},
        {"版本 新\r\n", "2026-12-13", "没有可用的升级信息"}, // no date to compare
        {"20170526\r\n", "2026-12-13", "没有可用的升级信息"},
        // No day of the calendar: were it taken, no later release would ever be.
        {"9999-99-99\r\n", "9999-99-99", "没有可用的升级信息"},
        {"2026-02-30\r\n", "2026-02-30", "没有可用的升级信息"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version_file);
        publish(c.version_file, new_program, c.signed_as);
        boxes.clear();

        ui::check_upgrade(settings);

        EXPECT_EQ(boxes.texts(), QStringList{c.said});
        expect_nothing_written();
    }
}

TEST_F(Upgrade, CancelDownloadsNothing)
{
    publish("2026-12-13\r\n修复登录\r\n", new_program, "2026-12-13");
    boxes.answer(ui::button::cancel);

    ui::check_upgrade(settings);

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "确认");
    EXPECT_EQ(boxes.shown()[0].text.toStdString(), "当前版本软件: 2017-05-25\r\r最新版本软件: 2026-12-13\r\r"
                                                   "新版软件相对上一版本的更改:\r修复登录\r\n\r\r升级吗？");
    expect_nothing_written();
}

TEST_F(Upgrade, FailsWithoutWritingAnythingUnlessTheProgramIsSignedByTheKeyAsThisVersion)
{
    const std::string good_signature = publisher.sign("2026-12-13", new_program);
    const std::string old_build = "#!/bin/sh\necho old build with a known hole\n";
    struct Case {
        const char* what;
        std::optional<std::string> program;
        std::optional<std::string> signature;
        std::string key;
    } cases[] = {
        {"HTTP error for the program", std::nullopt, good_signature, publisher.public_key_hex()},
        {"no signature", new_program, std::nullopt, publisher.public_key_hex()},
        {"signed by another key", new_program, Publisher().sign("2026-12-13", new_program), publisher.public_key_hex()},
        {"changed after signing", new_program + "rm -rf ~\n", good_signature, publisher.public_key_hex()},
        {"an older release's pair under this version", old_build, publisher.sign("2016-01-01", old_build),
         publisher.public_key_hex()},
        {"a signature with a byte more", new_program, good_signature + "x", publisher.public_key_hex()},
        {"a build without a key", new_program, good_signature, ""},
    };
    put("/QOR/Version.txt", "2026-12-13\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("/QOR/QOR.exe", c.program);
        put("/QOR/QOR.exe.sig", c.signature);
        settings.public_key = c.key;
        boxes.clear();

        ui::check_upgrade(settings);

        EXPECT_EQ(boxes.texts().back(), "程序升级失败");
        expect_nothing_written();
    }
}

// Whatever the program's name, the updater gets it and its ".puf" name as arguments of their own.
TEST_F(Upgrade, GoodUpdateWritesBothFilesStartsTheUpdaterAndEndsOnceItHasTakenOver)
{
    publish("2026-12-13\r\n", new_program, "2026-12-13");
    for (const QString name : {"client", "my \"client\"", "tab\tclient", "two\nlines", "-client"}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        const auto in_dir = [&](const QString& file) { return QDir(dir.path()).filePath(file); };
        settings.program_path = in_dir(name).toStdString();
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), in_dir(name)));
        boxes.clear();
        terminated = 0;

        ui::check_upgrade(settings);

        ASSERT_EQ(boxes.texts().size(), 3);
        EXPECT_EQ(boxes.texts()[1], "lvFile " + in_dir("vexlift"));
        EXPECT_EQ(boxes.texts()[2], "程序升级需要重新载入");
        EXPECT_EQ(read_file(in_dir(name + ".puf")), new_program);
        EXPECT_TRUE(QFileInfo(in_dir(name + ".puf")).isExecutable());
        EXPECT_EQ(read_file(in_dir("vexlift")), read_file(build_paths::vexlift));
        EXPECT_TRUE(QFileInfo(in_dir("vexlift")).isExecutable());
        EXPECT_EQ(terminated, 1);

        // The updater is left waiting: this process holds its program until it ends.
        const std::string updater_path = in_dir("vexlift").toStdString();
        pid_t updater = process_running(updater_path);
        ASSERT_NE(updater, 0) << "the program ended before the updater had taken over";
        EXPECT_EQ(command_line_of(updater),
                  (std::vector<std::string>{updater_path, name.toStdString(), (name + ".puf").toStdString(), "/DUE"}));
        kill(updater, SIGKILL);
    }
}

// The program ends only once the updater has taken over; else it says so and keeps running.
TEST_F(UpgradeFixture, AnUpdaterThatDoesNotStartLeavesTheProgramRunning)
{
    struct Case {
        const char* what;
        const char* updater;
    } cases[] = {{"no updater", nullptr}, {"an updater that ends at once", "/bin/true"}};
    settings.updater_start_limit = 200ms;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("vexlift"));
        if (c.updater) {
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.updater), path("vexlift")));
        }
        boxes.clear();

        ui::run_upgrade_prg(settings);

        EXPECT_EQ(boxes.texts(), (QStringList{"程序升级需要重新载入", "程序升级失败"}));
        EXPECT_EQ(terminated, 0);
    }
}

// While the program waits for the updater's claim, its timers run and its windows are repainted.
TEST_F(UpgradeFixture, WaitingForTheUpdatersClaimKeepsTheEventLoopGoing)
{
    ASSERT_EQ(updater::hold_program_lock(settings.program_path), updater::Hold::held);
    updater::UpdaterLock updater(settings.program_path);
    QTimer::singleShot(0, [&] { EXPECT_TRUE(updater.claim()); });

    EXPECT_TRUE(ui::updater_claimed(settings.program_path, 30s));
}

// A copy of the program that the user started beside, which holds its program as every copy does.
class OtherCopy {
public:
    explicit OtherCopy(const QString& program)
        : folder_(QFileInfo(program).dir())
    {
        QFile::remove(program);
        EXPECT_TRUE(QFile::copy(QString::fromUtf8(build_paths::old_copy), program));
        process_.start(program, {});
        EXPECT_TRUE(ui_test::wait_until([&] { return QFile::exists(folder_.filePath(QStringLiteral("started"))); }));
    }
    ~OtherCopy()
    {
        QFile end(folder_.filePath(QStringLiteral("end")));
        EXPECT_TRUE(end.open(QIODevice::WriteOnly));
        EXPECT_TRUE(process_.waitForFinished());
    }

private:
    QDir folder_;
    QProcess process_;
};

TEST_F(Upgrade, WhileAnotherCopyRunsNothingIsDownloadedAndTheProgramKeepsRunning)
{
    publish("2026-12-13\r\n", new_program, "2026-12-13");
    OtherCopy other(path("client"));

    ui::check_upgrade(settings);

    EXPECT_EQ(boxes.texts().back(), "本程序的另一个副本正在运行，请先关闭它再升级");
    expect_nothing_written();
}

// A copy started while this one downloaded keeps the updater from taking the program over: this
// copy says so and keeps running, and the new program waits for the next start, which hands it over.
TEST_F(UpgradeFixture, AnotherCopyAtTheHandOverLeavesTheNewProgramToTheNextStart)
{
    const std::string updater_path = path("vexlift").toStdString();
    {
        OtherCopy other(path("client"));
        ASSERT_NO_FATAL_FAILURE(leave_download());

        ui::run_upgrade_prg(settings);

        EXPECT_EQ(boxes.texts(), QStringList{"本程序的另一个副本正在运行，这次无法完成升级。新版本已经下载，"
                                             "下次启动本程序时会再次尝试升级"});
        EXPECT_EQ(terminated, 0);
        EXPECT_EQ(process_running(updater_path), 0) << "an updater started that could only give up";
        EXPECT_EQ(read_file(path("client.puf")), new_program);
    }
    boxes.clear();

    EXPECT_FALSE(ui::start_as_running_copy(settings.program_path)) << "not ended for the updater";

    EXPECT_EQ(boxes.texts(), (QStringList{"lvFile " + path("vexlift"), "程序升级需要重新载入"}));
    const pid_t updater = process_running(updater_path);
    ASSERT_NE(updater, 0);
    EXPECT_EQ(command_line_of(updater), (std::vector<std::string>{updater_path, "client", "client.puf", "/DUE"}));
    kill(updater, SIGKILL);
}

// A copy started after this one's last look, while it tells the user of the reload, finds the
// updater's claim already made or about to be: this copy stops its updater again, which would
// otherwise wait for as long as that copy runs and then start the new program unasked.
TEST_F(UpgradeFixture, ACopyStartedDuringTheHandOverStopsTheUpdaterItStarted)
{
    const std::string updater_path = path("vexlift").toStdString();
    ASSERT_NO_FATAL_FAILURE(leave_download());
    std::optional<OtherCopy> other;
    boxes.while_shown(QStringLiteral("程序升级需要重新载入"), [&] { other.emplace(path("client")); });

    ui::run_upgrade_prg(settings);

    EXPECT_EQ(boxes.texts().back(), "本程序的另一个副本正在运行，这次无法完成升级。新版本已经下载，"
                                    "下次启动本程序时会再次尝试升级");
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(ui_test::wait_until([&] { return process_running(updater_path) == 0; }))
        << "the updater still waits for the other copy";
    EXPECT_EQ(read_file(path("client.puf")), new_program);
}

// As the program starts: it gives way to an updater at work, says when the updater that started
// it could not install the new program or when it cannot hold its program, and otherwise starts as
// ever. A new file older than the program is none to install: the program was put in place later.
TEST_F(UpgradeFixture, AtStartTheProgramHoldsItselfAndHearsHowTheUpdateWent)
{
    const QString updating = "程序正在升级：升级完成后会自动启动新版本，升级失败时会重新启动原来的版本";
    const QString no_lock = "锁文件 client.lock 是符号链接，无法确认本程序是否另有副本在运行，本次运行中不能升级程序";
    struct Case {
        const char* what;
        bool updater_works;
        bool started_by_updater;
        bool new_file_left;
        bool lock_is_link;
        bool runs;
        QStringList said;
    } cases[] = {
        {"started by the user", false, false, true, false, true, {}},
        {"an updater works on the program", true, false, true, false, false, {updating}},
        {"started by the updater, which installed the new file", false, true, false, false, true, {}},
        {"started by the updater, which left the new file", false, true, true, false, true, {"程序升级失败"}},
        {"the lock file is a link", false, false, false, true, true, {no_lock}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string program = QDir(dir.path()).filePath(QStringLiteral("client")).toStdString();
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), QString::fromStdString(program)));
        if (c.new_file_left) {
            ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), QString::fromStdString(program + ".puf")));
            std::filesystem::last_write_time(program + ".puf",
                                             std::filesystem::last_write_time(program) - std::chrono::hours(1));
        }
        if (c.lock_is_link) {
            ASSERT_TRUE(QFile::link(QDir(folder.path()).filePath(QStringLiteral("elsewhere")),
                                    QString::fromStdString(updater::lock_file_for(program))));
        }
        std::optional<updater::UpdaterLock> updater;
        if (c.updater_works || c.started_by_updater) {
            updater.emplace(program);
            ASSERT_TRUE(updater->claim());
        }
        if (c.started_by_updater) {
            // As the updater hands its hold to the program it starts, and ends.
            ASSERT_TRUE(updater->try_take_program());
            setenv(updater::handed_over_lock_variable, std::to_string(dup(updater->descriptor())).c_str(), 1);
            updater.reset();
        }
        boxes.clear();

        const bool runs = ui::start_as_running_copy(program);
        unsetenv(updater::handed_over_lock_variable);

        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(boxes.texts(), c.said);
    }
}

// A download, or the updater's file, cut short by a kill leaves a temporary file beside the
// program; a later start clears those and nothing else, once no other copy may be writing them.
TEST_F(UpgradeFixture, AtStartWhatACutShortUpdateLeftIsCleared)
{
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath(QStringLiteral("victim"));
    const auto write = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(1 << 20, 'x')) == (1 << 20);
    };
    const QStringList leftovers = {".client.puf.freight-partial-Ab3xYz", ".vexlift.freight-partial-Q1w2E3"};
    const QStringList kept = {"client.puf.Ab3xYz",  "vexlift.Q1w2E3",    "client.puf.backup", "client.puf.ABCDE",
                              "client.puf.ABCDEFG", "client.puf.AB-DEF", "other.puf.ABCDEF",  "client.ABCDEF"};
    for (const QString& name : leftovers + kept)
        ASSERT_TRUE(write(path(name)));
    ASSERT_TRUE(write(victim));
    ASSERT_TRUE(QFile::link(victim, path(QStringLiteral(".client.puf.freight-partial-LnkLnk"))));
    const auto present = [&](const QStringList& names) {
        return std::all_of(names.begin(), names.end(), [&](const QString& n) { return QFileInfo::exists(path(n)); });
    };

    {
        OtherCopy other(path("client"));
        EXPECT_TRUE(ui::start_as_running_copy(settings.program_path));
        EXPECT_TRUE(present(leftovers)) << "cleared while another copy might be writing them";
    }
    EXPECT_TRUE(ui::start_as_running_copy(settings.program_path));

    EXPECT_FALSE(
        std::any_of(leftovers.begin(), leftovers.end(), [&](const QString& n) { return QFileInfo::exists(path(n)); }));
    EXPECT_TRUE(present(kept));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral(".client.puf.freight-partial-LnkLnk"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(Upgrade, SymbolicLinksInTheProgramsFolderAreRefusedNotFollowed)
{
    publish("2026-12-13\r\n", new_program, "2026-12-13");
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath(QStringLiteral("victim"));
    // A link as the lock file is seen before the download.
    const std::map<std::string, QString> said = {{"client.puf", "程序升级失败"},
                                                 {"vexlift", "程序升级失败"},
                                                 {"client.lock", "锁文件 client.lock 是符号链接，不能升级程序"},
                                                 {"client", "程序升级失败"}};
    for (const auto& [name, text] : said) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        settings.program_path = QDir(dir.path()).filePath(QStringLiteral("client")).toStdString();
        if (name != "client") {
            ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), QString::fromStdString(settings.program_path)));
        }
        QFile::remove(target);
        const QString link = QDir(dir.path()).filePath(QString::fromStdString(name));
        ASSERT_TRUE(QFile::link(target, link));
        boxes.clear();

        ui::check_upgrade(settings);

        EXPECT_EQ(boxes.texts().back(), text);
        EXPECT_FALSE(QFileInfo::exists(target)) << "written through the link";
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(terminated, 0);
    }
}

// Takes a picture of itself once half of the download is in, and notes each status text.
class WatchedProgress : public ui::TfrmProgress {
public:
    void OnIdStatus(update::HttpStatus status) override
    {
        TfrmProgress::OnIdStatus(status);
        statuses << ui_test::child<QLabel>(this, "lblPrompt")->text();
    }
    void OnIdWorkBegin(std::int64_t expected) override
    {
        TfrmProgress::OnIdWorkBegin(expected);
        expected_ = expected;
    }
    void OnIdWork(std::int64_t count) override
    {
        TfrmProgress::OnIdWork(count);
        if (picture.isEmpty() && count >= expected_ / 2 && count < expected_)
            picture = ui_test::screenshot(*this, QStringLiteral("frm_progress"));
    }
    QString picture;
    QStringList statuses;

private:
    std::int64_t expected_ = 0;
};

TEST_F(Upgrade, ProgressWindowFollowsTheDownload)
{
    const std::string program(4 << 20, 'x');
    put("/QOR/QOR.exe", program);
    WatchedProgress window;
    window.prepare_for_download();
    window.show();

    auto body = ui::http_get(settings.base_url + "/QOR/QOR.exe", settings.limits.program, &window);

    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), program.size());
    EXPECT_EQ(window.statuses, (QStringList{"正在查找主机...", "正在连接主机...", "已连接."}));
    EXPECT_FALSE(window.picture.isEmpty());
    EXPECT_EQ(window.windowTitle(), "Tolvane升级 正在下载......");
    EXPECT_EQ(ui_test::child<QLabel>(&window, "lblPrompt")->text(), "需要下载 4194304 字节");
    auto* bar = ui_test::child<QProgressBar>(&window, "pbrMain");
    EXPECT_EQ(bar->maximum(), 4194304);
    EXPECT_EQ(bar->value(), 4194304);
}

// Against a server that misbehaves on purpose.
class HostileServer : public UpgradeFixture {
protected:
    void SetUp() override
    {
        UpgradeFixture::SetUp();
        settings.base_url = server.base_url();
    }

    void publish(const std::string& program, const std::string& signed_as)
    {
        server.put("/QOR/Version.txt", {"2026-12-13\r\n"});
        server.put("/QOR/QOR.exe", {program});
        server.put("/QOR/QOR.exe.sig", {publisher.sign(signed_as, program)});
    }

    // The pauses of a trickle pass on the clock the fetches are measured by, not on the real one.
    void pace_by_clock()
    {
        server.pace_by(clock);
        for (auto* limits : {&settings.limits.version, &settings.limits.program, &settings.limits.signature})
            limits->clock = clock.reader();
    }

    ScriptedHttpServer server;
    TrickleClock clock;
};

TEST_F(HostileServer, OversizedBodiesAreRefusedEarly)
{
    const ui::UpdateLimits limits;
    struct Case {
        const char* path;
        update::HttpLimits limits;
    } cases[] = {{"/QOR/QOR.exe.sig", limits.signature}, {"/QOR/Version.txt", limits.version}};
    for (const auto& c : cases)
        for (bool announced : {true, false}) {
            SCOPED_TRACE(std::string(c.path) + (announced ? " announced" : " unannounced"));
            server.put(c.path, {.filler = std::size_t{300} << 20, .announce_length = announced});

            EXPECT_FALSE(ui::http_get(server.base_url() + c.path, c.limits));
            // What the socket buffers take, far from the body's 300 MiB.
            EXPECT_LT(server.sent(c.path), std::size_t{32} << 20);
        }
    // Right at the cap, a body is taken.
    server.put("/QOR/Version.txt", {.filler = limits.version.max_body});
    EXPECT_TRUE(ui::http_get(server.base_url() + "/QOR/Version.txt", limits.version));
}

TEST_F(HostileServer, ATricklingServerIsGivenUpAtTheBoundOfEachFile)
{
    const std::string program(1000, 'p');
    struct Case {
        const char* path;
        const char* said;
    } cases[] = {
        {"/QOR/Version.txt", "没有可用的升级信息"},
        {"/QOR/QOR.exe", "程序升级失败"},
        {"/QOR/QOR.exe.sig", "程序升级失败"},
    };
    // At a byte a second each file would come after a minute or more; the bounds are shorter.
    pace_by_clock();
    settings.limits.version.time_floor = 10s;
    settings.limits.program.time_floor = 10s;
    settings.limits.program.time_per_mib = 0ms;
    settings.limits.signature.time_floor = 10s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        publish(program, "2026-12-13");
        const std::map<std::string, std::string> files = {
            {"/QOR/Version.txt", "2026-12-13\r\n" + std::string(200, '.') + "\r\n"},
            {"/QOR/QOR.exe", program},
            {"/QOR/QOR.exe.sig", publisher.sign("2026-12-13", program)},
        };
        server.put(c.path, {.body = files.at(c.path), .trickle = 1s});
        boxes.clear();

        ui::check_upgrade(settings);

        EXPECT_EQ(boxes.texts().back(), c.said);
        expect_nothing_written();
    }
}

TEST_F(HostileServer, ADownloadBelowTheMinimumRateIsGivenUpAndTheUserToldWhy)
{
    publish(new_program, "2026-12-13");
    // 50 bytes a second of a program said to be 256 MiB, which its time bound would wait 44
    // minutes for; held to 10 s here, so that a fetch the minimum rate misses still ends.
    server.put("/QOR/QOR.exe", {.filler = std::size_t{256} << 20, .trickle = 20ms});
    pace_by_clock();
    settings.limits.program.slow_span = 300ms;
    settings.limits.program.time_floor = 10s;
    settings.limits.program.time_per_mib = 0ms;

    ui::check_upgrade(settings);

    EXPECT_EQ(boxes.texts().mid(1), (QStringList{"下载速度太慢，已停止下载", "程序升级失败"}));
    expect_nothing_written();
}

TEST_F(HostileServer, ClosingTheDownloadWindowEndsTheFetchWithNoMessage)
{
    server.put("/QOR/Version.txt", {.body = std::string(1000, '2'), .trickle = 20ms});
    // Were the window's close not heard, the fetch would end at this bound with a message.
    settings.limits.version.time_floor = 20s;
    QString caption;
    ui_test::when_modal_shown([&](QWidget* window) {
        caption = window->windowTitle();
        window->close();
    });

    ui::check_upgrade(settings);

    EXPECT_EQ(caption, "Tolvane升级 正在下载......");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.last_text().toStdString();
    expect_nothing_written();
}

// The program may be told to end while a fetch runs: the caller's loops end, and the fetch
// must not hold the program until the last byte.
TEST_F(HostileServer, AFetchWhoseCallerStopsWaitingEndsWithoutTheBody)
{
    const std::string path = "/QOR/Version.txt";
    const std::string body(1000, '2');
    // At a byte each 20 ms the whole body would come after 20 s, well within the bound.
    server.put(path, {.body = body, .trickle = 20ms});
    const update::HttpLimits limits{.max_body = body.size(), .time_floor = 60s};
    std::optional<std::string> got = "not fetched";
    std::unique_ptr<QThread> caller(QThread::create([&] { got = ui::http_get(server.base_url() + path, limits); }));
    caller->start();
    while (server.sent(path) == 0)
        std::this_thread::sleep_for(5ms);

    caller->exit();
    caller->wait();

    EXPECT_FALSE(got);
    EXPECT_LT(server.sent(path), body.size());
}

// Without a lock of its own the program could not tell whether another copy runs: the update is
// refused before anything is fetched, and the user told why.
TEST_F(HostileServer, ALockFileThatIsALinkIsRefusedBeforeTheDownload)
{
    publish(new_program, "2026-12-13");
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(QStringLiteral("victim")), path("client.lock")));

    ui::check_upgrade(settings);

    EXPECT_EQ(boxes.texts().back(), "锁文件 client.lock 是符号链接，不能升级程序");
    EXPECT_EQ(server.sent("/QOR/QOR.exe"), 0u);
    expect_nothing_written();
}

} // namespace
