/*
 * Fixtures for the update tests. UpdateServer runs Python's http.server as a child process serving
 * a temporary root, and put and put_or_remove write files under that root. Publisher makes a
 * libsodium Ed25519 key pair and signs a message built from a version and a program's bytes. The
 * server's address is known only once its first line of output has been read.
 */
#include "update_server.h"
#include "build_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace update_test {

UpdateServer::UpdateServer()
{
    // Port 0: the system picks a free one, and the server says which in its first line.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // Only stdout is read, because it carries the "port N" line.
    process_.setStandardErrorFile(QProcess::nullDevice());
    // -u turns off Python's output buffering, so the first line arrives at once.
    process_.start(QString::fromUtf8(build_paths::python3),
                   {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                    QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                    root_.path()});
    static const QRegularExpression port_said(QStringLiteral("port (\\d+)"));
    QString said;
    // Reads until the first newline, or until 10 s pass with no new output.
    while (!said.contains(QLatin1Char('\n')) && process_.waitForReadyRead(10000))
        said += QString::fromUtf8(process_.readAll());
    auto match = port_said.match(said);
    // On failure base_url_ stays empty and the test goes on.
    if (!match.hasMatch()) {
        ADD_FAILURE() << "the HTTP server did not start: " << said.toStdString();
        return;
    }
    base_url_ = "http://127.0.0.1:" + match.captured(1).toStdString();
}

UpdateServer::~UpdateServer()
{
    // Killing and then waiting leaves no child process running after the object goes.
    process_.kill();
    process_.waitForFinished();
}

void UpdateServer::put(const std::string& path, const std::string& content)
{
    // path starts with '/', so "/QOR/Version.txt" lands at root/QOR/Version.txt.
    const QString file_path = root_.path() + QString::fromStdString(path);
    // Creates any missing parent folders.
    QDir().mkpath(QFileInfo(file_path).path());
    QFile file(file_path);
    // In a void function, ASSERT leaves put only, not the test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), qint64(content.size()));
}

void UpdateServer::put_or_remove(const std::string& path, const std::optional<std::string>& content)
{
    // With no content the file is removed, so http.server answers not found for it.
    if (content)
        put(path, *content);
    else
        QFile::remove(root_.path() + QString::fromStdString(path));
}

Publisher::Publisher()
{
    // sodium_init gives 0, or 1 when already done, and -1 on failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key_.data(), secret_key_.data());
}

std::string Publisher::public_key_hex() const
{
    // Two hex digits per key byte plus the terminator; sodium_bin2hex returns this buffer.
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    return sodium_bin2hex(hex, sizeof hex, public_key_.data(), public_key_.size());
}

// Written out from the documented message, in one piece, apart from the client's own code.
std::string Publisher::sign(const std::string& version, const std::string& program) const
{
    // The message is "QOR update", a newline, the version, a newline, then the program's bytes.
    const std::string message = "QOR update\n" + version + "\n" + program;
    crypto_sign_state state;
    // libsodium's init/update/final API makes a pre-hashed Ed25519ph signature, unlike the
    // one-shot crypto_sign.
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    // crypto_sign_BYTES is 64.
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(sig.data()), nullptr, secret_key_.data());
    return sig;
}

} // namespace update_test
