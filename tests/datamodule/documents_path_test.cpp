/*
 * Tests that platform::get_my_documents_path takes the documents folder from the desktop's
 * user-dirs.dirs file, read from XDG_CONFIG_HOME or else from .config in the home folder, and
 * falls back to Documents in the home folder. Each case points HOME and XDG_CONFIG_HOME at fresh
 * temporary folders through EnvVar, which puts the earlier values back when its scope ends, so no
 * case leaks into the next or into later tests.
 */
#include "platform/paths.h"

#include "dm_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using dm_test::TempDir;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value)
        : name_(name)
    {
        // A null from getenv means the variable was unset; old_ then stays empty and the
        // destructor unsets it again instead of leaving an empty value.
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~EnvVar() { set(old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }

    // Not copied: the name must outlive the object, and every caller here passes a literal.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(DocumentsPath, FollowsTheDesktopsUserDirsFile)
{
    struct Case {
        const char* name;
        const char* user_dirs; // nullptr: no file
        const char* expected;  // "~" stands for the home folder
    };
    const Case cases[] = {
        {"no file", nullptr, "~/Documents"},
        {"no documents entry", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "~/Documents"},
        {"relative to home", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/文档\"\n", "~/文档"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "~/My \"Docs\""},
        {"neither home nor absolute: ignored", "XDG_DOCUMENTS_DIR=\"docs\"\n", "~/Documents"},
        {"commented out", "#XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "~/Documents"},
        {"the last entry wins", "XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"\n", "/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home, config;
        EnvVar home_var("HOME", home.path().string());
        EnvVar config_var("XDG_CONFIG_HOME", config.path().string());
        if (c.user_dirs)
            dm_test::write_bytes(config.path() / "user-dirs.dirs", c.user_dirs);

        std::string expected = c.expected;
        // Only a leading "~" is swapped: "~/文档" becomes the temporary home path followed by "/文档".
        if (expected.starts_with('~'))
            expected = home.path().string() + expected.substr(1);
        EXPECT_EQ(platform::get_my_documents_path(), expected);
    }
}

TEST(DocumentsPath, WithoutConfigHomeTheFileIsInDotConfig)
{
    TempDir home;
    EnvVar home_var("HOME", home.path().string());
    // std::nullopt unsets the variable for this scope, so the lookup has only the home folder's
    // .config to go by.
    EnvVar config_var("XDG_CONFIG_HOME", std::nullopt);
    dm_test::write_bytes(home.path() / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");

    EXPECT_EQ(platform::get_my_documents_path(), home.path().string() + "/Docs");
}
