#pragma once

#include <chrono>
#include <functional>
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

// The updater's whole work. `args` are its arguments, argument 0 being its own path; `folder`
// is its own folder with the final separator. With fewer than three arguments nothing happens.
// The program named by argument 1 is started (with `start`, argument 3 its parameters) only
// once the old program has ended: while it still runs after the wait limit, or while another
// updater works on it, nothing is started and no file touched. When the ".puf" file named by
// argument 2 is there, it first replaces the program by one rename and takes over the old
// program's permissions. A name that is not a plain file name, a program or ".puf" file that is
// a symbolic link or no regular file, is refused: the program is then neither replaced nor,
// when it is the program itself, started.
void replace_program(const std::string& folder, const std::vector<std::string>& args, const ReplaceLimits& limits,
                     const std::function<void(const Restart&)>& start);

} // namespace updater
