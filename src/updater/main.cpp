// vexlift: replaces the client's program file with the downloaded one and starts the client
// again. It shows nothing and writes nothing but the program file; its exit code says how it
// ended (replace_program.h).
#include "updater/command_line.h"
#include "updater/replace_program.h"
#include "updater/start_program.h"

#include <filesystem>
#include <system_error>

namespace {

// The folder of the running updater with its final separator; empty when the system cannot say.
std::string own_folder()
{
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    return self.substr(0, self.rfind('/') + 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    auto outcome =
        updater::replace_program(own_folder(), args, updater::ReplaceLimits{}, [](const updater::Restart& r) {
            return updater::start_program(r.program, updater::split_arguments(r.parameters), r.lock);
        });
    return updater::exit_code(outcome);
}
