#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace updater {

// A plain file name: not empty, no folder part, not "." or "..".
bool is_plain_file_name(const std::string& name);

struct ReplaceLimits {
    // How long a rename that fails for a passing reason (a busy file) is retried, counted in
    // pauses. No program runs meanwhile; a failure that lasts is not retried at all. The wait for
    // the old program to end has no limit: its hold goes with its process, however that ends.
    std::chrono::milliseconds rename_limit{5000};
    std::chrono::milliseconds retry_pause{10};
    // How the updater waits between attempts; a test passes its own to step time on.
    std::function<void(std::chrono::milliseconds)> pause = [](std::chrono::milliseconds d) {
        std::this_thread::sleep_for(d);
    };
};

// What the updater is to start once it is done, with which parameters text, and the descriptor
// of its hold on the program, which the started program is to take over.
struct Restart {
    std::string program;
    std::string parameters;
    int lock = -1;
};

// How the updater's run ended.
enum class Outcome {
    // The program was started: the new build, or the program as it was when there was no new one.
    started,
    // Without a new file a copy of the program runs, or another updater works on it: nothing
    // started.
    left_alone,
    // No folder, a name with a folder part, a program that is a link or no regular file: nothing
    // touched or started.
    refused,
    // The new file was there but could not be put in place (a link, a file with other names too,
    // no regular file, a rename that failed for good or kept failing): the old program was started
    // again, the new file left.
    old_restarted,
    // The program could not be started.
    start_failed,
    // Fewer than three arguments: nothing to do.
    idle,
};

// The updater's exit code: 0 when it did what it was asked or had nothing to do, else the
// outcome's place in the list above.
int exit_code(Outcome outcome);

// The updater's whole work. `args` are its arguments, argument 0 being its own path; `folder`
// is its own folder with the final separator. The program named by argument 1 is started (with
// `start`, argument 3 its parameters) only when no copy of it runs: with the new file named by
// argument 2 there, the updater waits for the old program to end, however long that takes, and
// then starts one program, the new one or else the old one again; without it, a running copy
// leaves nothing to do. Before it is started, the new file replaces the program by one rename and
// takes over the old program's permissions.
Outcome replace_program(const std::string& folder, const std::vector<std::string>& args, const ReplaceLimits& limits,
                        const std::function<bool(const Restart&)>& start);

} // namespace updater
