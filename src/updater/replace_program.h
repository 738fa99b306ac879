#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace updater {

// A plain file name: not empty, no folder part, not "." or "..".
bool is_plain_file_name(const std::string& name);

struct ReplaceLimits {
    // All waiting together: for the old program to end and for the rename to succeed.
    std::chrono::milliseconds wait_limit{30000};
    std::chrono::milliseconds retry_pause{10};
};

// What the updater is to start once it is done, and with which parameters text.
struct Restart {
    std::string program;
    std::string parameters;
};

// The updater's whole work but the restart. `args` are its arguments, argument 0 being its own
// path; `folder` is its own folder with the final separator. With fewer than three arguments
// nothing happens. When the ".puf" file named by argument 2 is there, it replaces the program
// named by argument 1 by one rename, once the old program has ended; when that cannot happen
// within the limit, or a name is not a plain file name, no file is touched. The old or the new
// program is started in every case with three arguments, except when argument 1 itself is
// refused: then there is nothing that could safely be started.
std::optional<Restart> replace_program(const std::string& folder, const std::vector<std::string>& args,
                                       const ReplaceLimits& limits);

} // namespace updater
