#pragma once

#include "poll_until.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace updater_test {

// A program that, once started, writes its label and its arguments to "started" in its folder,
// so a test sees which build ran and with what.
inline std::string stand_in_script(const std::string& label)
{
    return "#!/bin/sh\n"
           "dir=$(dirname \"$0\")\n"
           "printf '%s|%s\\n' '" +
           label + "' \"$*\" > \"$dir/started.tmp\" && mv \"$dir/started.tmp\" \"$dir/started\"\n";
}

inline void write_stand_in(const std::string& path, const std::string& label)
{
    write_file(path, stand_in_script(label));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

// What the started program wrote; empty when nothing started within a few seconds.
inline std::string wait_for_start(const TempFolder& dir)
{
    const bool started =
        test_support::poll_until([&] { return std::filesystem::exists(dir.path("started")); }, std::chrono::seconds(10),
                                 [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    return started ? read_file(dir.path("started")) : std::string();
}

} // namespace updater_test
