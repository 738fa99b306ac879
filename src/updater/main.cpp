// vexlift: replaces the client's program file with the downloaded one and starts the client
// again. It shows nothing, writes nothing but the program file, and always ends with code 0.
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
    updater::replace_program(own_folder(), args, updater::ReplaceLimits{},
                             [](const updater::Restart& r) { updater::start_program(r.program, r.parameters); });
    return 0;
}
