#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <sodium.h>

#include <array>
#include <optional>
#include <string>

namespace update_test {

// A folder served over HTTP by Python's own server on a free loopback port, standing in for
// the update server for as long as the object lives.
class UpdateServer {
public:
    UpdateServer();
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    std::string base_url() const { return base_url_; }
    // Puts a file on the server at path (e.g. "/QOR/Version.txt").
    void put(const std::string& path, const std::string& content);
    // Puts the content there, or takes the file away when there is none.
    void put_or_remove(const std::string& path, const std::optional<std::string>& content);

private:
    QTemporaryDir root_;
    QProcess process_;
    std::string base_url_;
};

// A publisher's key pair, made anew for each test.
class Publisher {
public:
    Publisher();
    std::string public_key_hex() const;
    // The signature of the program as the release of version.
    std::string sign(const std::string& version, const std::string& program) const;

private:
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key_{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key_{};
};

} // namespace update_test
