// End to end: a program built from the client's update code updates itself from a local
// HTTP server to its second build through the real updater, and the new build runs.
#include "build_paths.h"
#include "update_server.h"
#include "widgets.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

QStringList lines_of(const QString& path)
{
    return QString::fromStdString(read_file(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SelfUpdate, OldBuildReplacesItselfWithTheSignedNewBuildWhichThenRuns)
{
    update_test::UpdateServer server;
    update_test::Publisher publisher;
    const std::string new_build = read_file(QString::fromUtf8(build_paths::new_stand_in));
    server.put("/QOR/Version.txt", "2026-12-13\r\nnew build\r\n");
    server.put("/QOR/QOR.exe", new_build);
    server.put("/QOR/QOR.exe.sig", publisher.sign("2026-12-13", new_build));

    QTemporaryDir install;
    const QString program = QDir(install.path()).filePath(QStringLiteral("client"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(build_paths::old_stand_in), program));
    QProcess client;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STAND_IN_UPDATE_URL"), QString::fromStdString(server.base_url()));
    env.insert(QStringLiteral("STAND_IN_PUBLIC_KEY"), QString::fromStdString(publisher.public_key_hex()));
    client.setProcessEnvironment(env);
    client.start(program, {});
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(client.exitCode(), 0);

    const QString runs = QDir(install.path()).filePath(QStringLiteral("runs.txt"));
    ASSERT_TRUE(ui_test::wait_until([&] { return lines_of(runs).size() >= 2; }, 30000)) << read_file(runs);
    EXPECT_EQ(lines_of(runs),
              (QStringList{"2017-05-25||程序升级需要重新载入", "2026-12-13|/DUE|当前软件已是最新版本"}));
    EXPECT_EQ(read_file(program), new_build);
    EXPECT_FALSE(QFile::exists(program + ".puf"));
}

} // namespace
