#include "updater/start_program.h"

#include "updater/command_line.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace updater {

bool start_program(const std::string& path, std::string_view parameters)
{
    std::vector<std::string> args = split_arguments(parameters);
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Two forks: the grandchild belongs to no one here, so it neither lingers as a zombie of
    // the caller nor ends with it.
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        pid_t grandchild = fork();
        if (grandchild != 0)
            _exit(grandchild < 0 ? 1 : 0);
        // The caller's standard streams may be pipes whose reader goes away with it.
        int null_device = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3 && null_device >= 0; ++fd)
            dup2(null_device, fd);
        close_range(3, ~0U, 0);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace updater
