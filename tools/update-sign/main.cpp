// update-sign: the publisher's side of signed updates.
//   update-sign keygen <secret-key-file>                  makes a key pair; prints the public key
//   update-sign public <secret-key-file>                  prints the public key of a secret key
//   update-sign sign <secret-key-file> <file> <version>   writes <file>.sig, the signature of the
//                                                         file as the release of that version
// The public key (64 hex digits) goes into the client's build as FREIGHT_UPDATE_PUBLIC_KEY; the
// version is the date the version file's first line names (YYYY-MM-DD), a day of the calendar and
// no later than tomorrow by this machine's clock.
// Every failure is said on the standard error; the exit code is 2 for a wrong command line or
// version, 1 for any other failure.
#include "update/release_signature.h"
#include "update/version_date.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using update::SecretKey;

void complain(const std::string& what)
{
    std::cerr << "update-sign: " << what << '\n';
}

// Why a file that opened cannot be read as a whole; empty when it can.
std::string not_plain(int fd, const std::string& path)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return path + " is a folder, not a file";
    if (!S_ISREG(st.st_mode))
        return path + " is not a plain file";
    return {};
}

// Appends what is left of fd to content; the error that stopped it, 0 at the end of the file.
int read_rest(int fd, std::string& content)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return n < 0 ? errno : 0;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

// The whole of a plain file. Opened without waiting, so that a pipe or a device put in a file's
// place is refused rather than waited on.
std::optional<std::string> read_file(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        complain("cannot read " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::string why = not_plain(fd, path);
    std::string content;
    if (why.empty())
        if (const int error = read_rest(fd, content))
            why = "cannot read " + path + ": " + std::strerror(error);
    close(fd);
    if (!why.empty()) {
        complain(why);
        return std::nullopt;
    }
    return content;
}

// Never through a symbolic link: a link put where the file goes would choose what is written.
bool write_file(const std::string& path, int create_flags, const unsigned char* data, std::size_t size, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | create_flags, mode);
    int error = fd < 0 || fchmod(fd, mode) != 0 ? errno : 0;
    for (std::size_t done = 0; !error && done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && close(fd) != 0 && !error)
        error = errno;
    if (error)
        complain("cannot write " + path + ": " + std::strerror(error));
    return !error;
}

// A secret key holds its seed and the public key that seed gives. Any other bytes of its size
// would sign what no client accepts, the tool saying it had succeeded.
bool is_key_pair(const SecretKey& key)
{
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    SecretKey derived;
    crypto_sign_ed25519_sk_to_seed(seed, key.data());
    const bool same = crypto_sign_seed_keypair(public_key, derived.data(), seed) == 0 &&
                      sodium_memcmp(derived.data(), key.data(), key.size()) == 0;
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(derived.data(), derived.size());
    return same;
}

std::optional<SecretKey> read_secret_key(const std::string& path)
{
    auto bytes = read_file(path);
    if (!bytes)
        return std::nullopt;
    SecretKey key{};
    if (bytes->size() == key.size())
        std::copy(bytes->begin(), bytes->end(), key.begin());
    sodium_memzero(bytes->data(), bytes->size());
    if (bytes->size() != key.size() || !is_key_pair(key)) {
        sodium_memzero(key.data(), key.size());
        complain(path + " is no secret key of update-sign keygen");
        return std::nullopt;
    }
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
        complain("not a version date (YYYY-MM-DD, a day of the calendar): " + version);
        return 2;
    }
    // Versions order as their dates: a release dated in the future would pass as newer than every
    // release until then, and its signed pair could be sent again to undo each of them.
    if (version > update::tomorrow_version_date()) {
        complain("version date later than tomorrow: " + version);
        return 2;
    }
    auto sk = read_secret_key(key_path);
    if (!sk)
        return 1;
    auto content = read_file(file);
    if (!content) {
        sodium_memzero(sk->data(), sk->size());
        return 1;
    }
    std::string sig = update::sign_release(version, *content, *sk);
    sodium_memzero(sk->data(), sk->size());
    return write_file(file + ".sig", O_TRUNC, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(), 0644) ? 0
                                                                                                                    : 1;
}

int show_public_key(const std::string& key_path)
{
    auto sk = read_secret_key(key_path);
    if (!sk)
        return 1;
    print_public_key(*sk);
    sodium_memzero(sk->data(), sk->size());
    return 0;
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
try {
    if (sodium_init() < 0) {
        complain("cannot start the signature library");
        return 1;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "keygen")
        return keygen(args[1]);
    if (args.size() == 2 && args[0] == "public")
        return show_public_key(args[1]);
    if (args.size() == 4 && args[0] == "sign")
        return sign(args[1], args[2], args[3]);
    return usage();
} catch (const std::exception& e) {
    // Such as a program too large for memory: said, never an abort.
    complain(e.what());
    return 1;
}
