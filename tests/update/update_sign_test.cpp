// The publisher's tool, run as the publisher runs it; its signatures checked by the client's code.
#include "build_paths.h"

#include "ui/update/release_signature.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct Run {
    int exit_code = -1;
    std::string out;
};

Run update_sign(const QStringList& args)
{
    QProcess tool;
    tool.start(QString::fromUtf8(build_paths::update_sign), args);
    if (!tool.waitForFinished(30000))
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput().trimmed().toStdString()};
}

std::string read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

class UpdateSign : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(UpdateSign, KeygenMakesANewKeyOnlyAndNeverThroughALink)
{
    auto made = update_sign({"keygen", path("update.key")});
    ASSERT_EQ(made.exit_code, 0);
    EXPECT_EQ(made.out.size(), 64u);
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(path("update.key").toStdString()).permissions(),
              perms::owner_read | perms::owner_write);
    const std::string key = read_file(path("update.key"));

    EXPECT_NE(update_sign({"keygen", path("update.key")}).exit_code, 0) << "over the key clients trust";
    EXPECT_EQ(read_file(path("update.key")), key);
    EXPECT_EQ(update_sign({"public", path("update.key")}).out, made.out);

    ASSERT_TRUE(QFile::link(path("elsewhere.key"), path("linked.key")));
    EXPECT_NE(update_sign({"keygen", path("linked.key")}).exit_code, 0);
    EXPECT_FALSE(QFile::exists(path("elsewhere.key")));
}

TEST_F(UpdateSign, SignsTheProgramAsTheReleaseOfItsVersion)
{
    const std::string public_key = update_sign({"keygen", path("update.key")}).out;
    const std::string program = "#!/bin/sh\necho release\n";
    QFile file(path("QOR.exe"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(program.data(), qint64(program.size()));
    file.close();

    EXPECT_EQ(update_sign({"sign", path("update.key"), path("QOR.exe")}).exit_code, 2) << "no version";
    EXPECT_EQ(update_sign({"sign", path("update.key"), path("QOR.exe"), "2026-1-3"}).exit_code, 2);
    ASSERT_EQ(update_sign({"sign", path("update.key"), path("QOR.exe"), "2026-12-13"}).exit_code, 0);

    const std::string signature = read_file(path("QOR.exe.sig"));
    EXPECT_EQ(signature.size(), 64u);
    EXPECT_TRUE(ui::release_signature_valid("2026-12-13", program, signature, public_key));
    EXPECT_FALSE(ui::release_signature_valid("2026-12-14", program, signature, public_key));
    EXPECT_FALSE(ui::release_signature_valid("2026-12-13", program + " ", signature, public_key));
}

} // namespace
