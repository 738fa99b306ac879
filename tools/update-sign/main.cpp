// update-sign: the publisher's side of signed updates.
//   update-sign keygen <secret-key-file>                  makes a key pair; prints the public key
//   update-sign public <secret-key-file>                  prints the public key of a secret key
//   update-sign sign <secret-key-file> <file> <version>   writes <file>.sig, the signature of the
//                                                         file as the release of that version
// The public key (64 hex digits) goes into the client's build as FREIGHT_UPDATE_PUBLIC_KEY; the
// version is the date the version file's first line names (YYYY-MM-DD).
#include "update/release_signature.h"
#include "update/version_date.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using update::SecretKey;

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Never through a symbolic link: a link put where the file goes would choose what is written.
bool write_file(const std::string& path, int create_flags, const unsigned char* data, std::size_t size, mode_t mode)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | create_flags, mode);
    if (fd < 0) {
        std::cerr << "cannot write " << path << ": " << std::strerror(errno) << '\n';
        return false;
    }
    bool ok = fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < size;) {
        ssize_t n = write(fd, data + done, size - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    return close(fd) == 0 && ok;
}

std::optional<SecretKey> read_secret_key(const std::string& path)
{
    auto bytes = read_file(path);
    if (!bytes || bytes->size() != crypto_sign_SECRETKEYBYTES)
        return std::nullopt;
    SecretKey key;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    sodium_memzero(bytes->data(), bytes->size());
    return key;
}

void print_public_key(const SecretKey& secret)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, secret.data());
    char hex[2 * sizeof pk + 1];
    std::cout << sodium_bin2hex(hex, sizeof hex, pk, sizeof pk) << '\n';
}

int keygen(const std::string& key_path)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    SecretKey sk;
    crypto_sign_keypair(pk, sk.data());
    // Only a new file: an existing key is the one every installed client trusts, and losing it
    // means no client can be updated again. Readable by its owner only: whoever holds it can
    // publish programs that clients run.
    bool ok = write_file(key_path, O_EXCL, sk.data(), sk.size(), 0600);
    if (ok)
        print_public_key(sk);
    sodium_memzero(sk.data(), sk.size());
    return ok ? 0 : 1;
}

int sign(const std::string& key_path, const std::string& file, const std::string& version)
{
    if (!update::is_version_date(version)) {
        std::cerr << "not a version date (YYYY-MM-DD): " << version << '\n';
        return 2;
    }
    auto sk = read_secret_key(key_path);
    auto content = read_file(file);
    if (!sk || !content) {
        std::cerr << "cannot read " << (sk ? file : key_path) << '\n';
        return 1;
    }
    std::string sig = update::sign_release(version, *content, *sk);
    sodium_memzero(sk->data(), sk->size());
    return write_file(file + ".sig", O_TRUNC, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(), 0644) ? 0
                                                                                                                    : 1;
}

int usage()
{
    std::cerr << "usage: update-sign keygen <secret-key-file>\n"
                 "       update-sign public <secret-key-file>\n"
                 "       update-sign sign <secret-key-file> <file> <version YYYY-MM-DD>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (sodium_init() < 0)
        return 1;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "keygen")
        return keygen(args[1]);
    if (args.size() == 2 && args[0] == "public") {
        auto sk = read_secret_key(args[1]);
        if (!sk)
            return usage();
        print_public_key(*sk);
        sodium_memzero(sk->data(), sk->size());
        return 0;
    }
    if (args.size() == 4 && args[0] == "sign")
        return sign(args[1], args[2], args[3]);
    return usage();
}
