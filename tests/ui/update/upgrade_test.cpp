// The download in the client against a local HTTP server standing in for the update server.
#include "update_server.h"
#include "widgets.h"
#include "build_paths.h"

#include "platform/ansi.h"
#include "protocol/client.h"
#include "ui/common/message_box.h"
#include "ui/update/frm_progress.h"
#include "ui/update/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using update_test::Publisher;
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

class Upgrade : public ::testing::Test {
protected:
    // Starting the server takes a while; the tests share one, each in a folder of its own.
    static void SetUpTestSuite() { shared_server = new UpdateServer; }
    static void TearDownTestSuite() { delete shared_server; }

    void SetUp() override
    {
        protocol::client_version = "2017-05-25";
        site = "/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        settings.program_path = path("client").toStdString();
        settings.base_url = server.base_url() + site;
        settings.terminate = [this] { ++terminated; };
        settings.public_key = publisher.public_key_hex();
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    void put(const std::string& path, const std::optional<std::string>& content)
    {
        server.put_or_remove(site + path, content);
    }

    // The version file is written in the ANSI code page, as the publisher's system writes it.
    void publish(const std::string& version_file, const std::string& program)
    {
        put("/QOR/Version.txt", platform::utf8_to_ansi(version_file));
        put("/QOR/QOR.exe", program);
        put("/QOR/QOR.exe.sig", publisher.sign(program));
    }

    void expect_nothing_written()
    {
        EXPECT_FALSE(QFileInfo::exists(path("client.puf")));
        EXPECT_FALSE(QFileInfo::exists(path("vexlift")));
        EXPECT_EQ(terminated, 0);
    }

    static inline UpdateServer* shared_server = nullptr;
    UpdateServer& server = *shared_server;
    std::string site;
    Publisher publisher;
    QTemporaryDir folder;
    ui::UpgradeSettings settings;
    ui::ScriptedMessageBoxes boxes;
    int terminated = 0;
};

TEST_F(Upgrade, WithoutAVersionFileSaysThereIsNoUpdate)
{
    ui::check_upgrade(settings);

    EXPECT_EQ(boxes.texts(), QStringList{"没有可用的升级信息"});
    expect_nothing_written();
}

TEST_F(Upgrade, SameVersionSaysTheProgramIsCurrent)
{
    publish("版本2017-05-25正式版\r\n", new_program);

    ui::check_upgrade(settings);

    EXPECT_EQ(boxes.texts(), QStringList{"当前软件已是最新版本"});
    expect_nothing_written();
}

TEST_F(Upgrade, CancelDownloadsNothing)
{
    publish("2026-12-13\r\n修复登录\r\n", new_program);
    boxes.answer(ui::button::cancel);

    ui::check_upgrade(settings);

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "确认");
    EXPECT_EQ(boxes.shown()[0].text.toStdString(), "当前版本软件: 2017-05-25\r\r最新版本软件: 2026-12-13\r\r"
                                                   "新版软件相对上一版本的更改:\r修复登录\r\n\r\r升级吗？");
    expect_nothing_written();
}

TEST_F(Upgrade, FailsWithoutWritingAnythingUnlessTheProgramIsSignedByTheKey)
{
    const std::string good_signature = publisher.sign(new_program);
    const std::string tampered = new_program + "rm -rf ~\n";
    struct Case {
        const char* what;
        std::optional<std::string> program;
        std::optional<std::string> signature;
        std::string key;
    } cases[] = {
        {"HTTP error for the program", std::nullopt, good_signature, publisher.public_key_hex()},
        {"no signature", new_program, std::nullopt, publisher.public_key_hex()},
        {"signed by another key", new_program, Publisher().sign(new_program), publisher.public_key_hex()},
        {"changed after signing", tampered, good_signature, publisher.public_key_hex()},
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

TEST_F(Upgrade, GoodUpdateWritesBothFilesStartsTheUpdaterAndEnds)
{
    publish("2026-12-13\r\n", new_program);

    ui::check_upgrade(settings);

    ASSERT_EQ(boxes.texts().size(), 3);
    EXPECT_EQ(boxes.texts()[1], "lvFile " + path("vexlift"));
    EXPECT_EQ(boxes.texts()[2], "程序升级需要重新载入");
    EXPECT_EQ(read_file(path("client.puf")), new_program);
    EXPECT_TRUE(QFileInfo(path("client.puf")).isExecutable());
    EXPECT_EQ(read_file(path("vexlift")), read_file(build_paths::vexlift));
    EXPECT_TRUE(QFileInfo(path("vexlift")).isExecutable());
    EXPECT_EQ(terminated, 1);

    // The updater is left waiting: this process holds the program's lock until it ends.
    const std::string updater_path = path("vexlift").toStdString();
    pid_t updater = 0;
    ASSERT_TRUE(ui_test::wait_until([&] { return (updater = process_running(updater_path)) != 0; }));
    EXPECT_EQ(command_line_of(updater), (std::vector<std::string>{updater_path, "client", "client.puf", "/DUE"}));
    kill(updater, SIGKILL);
}

// Takes a picture of itself once half of the download is in.
class PictureHalfway : public ui::TfrmProgress {
public:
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

private:
    std::int64_t expected_ = 0;
};

TEST_F(Upgrade, ProgressWindowFollowsTheDownload)
{
    const std::string program(4 << 20, 'x');
    put("/QOR/QOR.exe", program);
    PictureHalfway window;
    window.prepare_for_download();
    window.show();

    auto body = ui::http_get(settings.base_url + "/QOR/QOR.exe", &window);

    ASSERT_TRUE(body);
    EXPECT_EQ(body->size(), program.size());
    EXPECT_FALSE(window.picture.isEmpty());
    EXPECT_EQ(window.windowTitle(), "Tolvane升级 正在下载......");
    EXPECT_EQ(ui_test::child<QLabel>(&window, "lblPrompt")->text(), "需要下载 4194304 字节");
    auto* bar = ui_test::child<QProgressBar>(&window, "pbrMain");
    EXPECT_EQ(bar->maximum(), 4194304);
    EXPECT_EQ(bar->value(), 4194304);
}

} // namespace
