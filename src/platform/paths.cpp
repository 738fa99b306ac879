/*
 * Finds two locations for the program: the user's documents folder and the running executable. The
 * documents folder comes from the home folder ($HOME, else the password database), then the config
 * folder (an absolute XDG_CONFIG_HOME, else home/.config). The last usable XDG_DOCUMENTS_DIR line
 * in user-dirs.dirs there wins, and home/Documents is used when there is none. The executable's
 * path is read once from /proc/self/exe and kept for later calls.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string environment(const char* name)
{
    const char* v = std::getenv(name);
    // An unset variable and one set to an empty string both give "", so callers treat them alike.
    return v ? v : "";
}

std::string home_folder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    // sysconf gives -1 when the system sets no limit, and a 16384-byte buffer for the entry's
    // strings is used instead.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found left null when the user has no entry; an empty result makes
    // get_my_documents_path return empty.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::filesystem::path config_folder(const std::string& home)
{
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative setting is invalid for the desktop, so it is ignored as the desktop does.
    if (!config.empty() && config.front() == '/')
        return config;
    return std::filesystem::path(home) / ".config";
}

// The text between the quotes of a shell assignment, with its backslash escapes undone.
std::optional<std::string> quoted_value(std::string_view v)
{
    // A value without an opening quote, or a lone quote, is rejected.
    if (v.size() < 2 || v.front() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < v.size(); ++i) {
        char c = v[i];
        if (c == '"')
            return out;
        if (c == '\\' && i + 1 < v.size())
            c = v[++i];
        out += c;
    }
    // Without a closing quote the whole line is ignored.
    return std::nullopt;
}

// The desktop only accepts a path relative to $HOME or an absolute one.
std::optional<std::string> expand_home(const std::string& value, const std::string& home)
{
    constexpr std::string_view home_var = "$HOME";
    if (value.starts_with(home_var)) {
        std::string_view rest = std::string_view(value).substr(home_var.size());
        // With home /home/u, "$HOME/Docs" gives /home/u/Docs and "$HOME" gives /home/u, but
        // "$HOMEwork" is rejected.
        if (rest.empty() || rest.front() == '/')
            return home + std::string(rest);
        return std::nullopt;
    }
    if (value.starts_with('/'))
        return value;
    return std::nullopt;
}

// The file is sourced by a shell, so the last valid assignment wins.
std::optional<std::string> documents_setting(const std::filesystem::path& file, const std::string& home)
{
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    std::ifstream in(file);
    std::optional<std::string> result;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l = line;
        // An all-blank line gives npos, which min caps at the size, leaving an empty view instead
        // of running past the end.
        l.remove_prefix(std::min(l.find_first_not_of(" \t"), l.size()));
        if (!l.starts_with(key))
            continue;
        // A line whose value is unusable leaves an earlier result in place.
        if (auto value = quoted_value(l.substr(key.size())))
            if (auto path = expand_home(*value, home))
                result = std::move(path);
    }
    return result;
}

} // namespace

std::string get_my_documents_path()
{
    std::string home = home_folder();
    if (home.empty())
        return {};
    if (auto setting = documents_setting(config_folder(home) / "user-dirs.dirs", home))
        return *setting;
    return (std::filesystem::path(home) / "Documents").string();
}

std::string own_executable_path()
{
    // Initialised on the first call only; a failed read gives an empty path, not an exception.
    static const std::string path = [] {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }();
    return path;
}

} // namespace platform
