// A stand-in for a copy of the client in the updater's tests, built once as the old build and
// once as the new one. It holds its program as the client does when it starts, adds a line to
// "started" in its folder (its build, its arguments and how it holds the program) and, unless an
// updater is replacing it, runs until a file "end" appears there, 20 s at most.
#include "updater/program_lock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

const char* name_of(updater::Hold hold)
{
    switch (hold) {
    case updater::Hold::held: return "held";
    case updater::Hold::handed_over: return "handed_over";
    case updater::Hold::updating: return "updating";
    case updater::Hold::unavailable: return "unavailable";
    }
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const updater::Hold hold = updater::hold_program_lock(self.string());
    {
        std::ofstream started(self.parent_path() / "started", std::ios::app);
        started << STAND_IN_BUILD << '|';
        for (int i = 1; i < argc; ++i)
            started << (i > 1 ? " " : "") << argv[i];
        started << '|' << name_of(hold) << '\n';
    }
    if (hold == updater::Hold::updating)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(self.parent_path() / "end") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}
