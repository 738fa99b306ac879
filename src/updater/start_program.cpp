#include "updater/start_program.h"

#include "updater/program_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace updater {
namespace {

// The number the handed-over lock has in the started program.
constexpr int lock_number = 3;

std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment without a lock named by it, and with the lock handed over, if any.
std::vector<std::string> environment_for(bool hands_over_lock)
{
    const std::string name = std::string(handed_over_lock_variable) + "=";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, name.size()) != name)
            env.emplace_back(*e);
    if (hands_over_lock)
        env.push_back(name + std::to_string(lock_number));
    return env;
}

// In the new process, which may be a fork of a process with threads: only calls that are safe
// there. Whatever went wrong before the program runs is written to `status` as an errno.
[[noreturn]] void run(const std::string& path, char* const* argv, char* const* envp, int status, int lock)
{
    // Lifted above the numbers descriptors are moved to, so that no move overwrites them.
    status = fcntl(status, F_DUPFD_CLOEXEC, lock_number + 1);
    if (lock >= 0)
        lock = fcntl(lock, F_DUPFD_CLOEXEC, lock_number + 1);
    // The caller's standard streams may be pipes whose reader goes away with it.
    int null_device = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3 && null_device >= 0; ++fd)
        dup2(null_device, fd);
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (lock < 0 || dup2(lock, lock_number) == lock_number)
        execve(path.c_str(), argv, envp);
    int error = errno;
    (void)!write(status, &error, sizeof error);
    _exit(127);
}

} // namespace

bool start_program(const std::string& path, const std::vector<std::string>& arguments, int lock, int* started)
{
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), path);
    std::vector<char*> argv = pointers_to(args);
    std::vector<std::string> env = environment_for(lock >= 0);
    std::vector<char*> envp = pointers_to(env);
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return false;
    int id[2];
    if (pipe2(id, O_CLOEXEC) != 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }

    // Two forks: the grandchild belongs to no one here, so it neither lingers as a zombie of
    // the caller nor ends with it.
    pid_t child = fork();
    if (child == 0) {
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0)
            run(path, argv.data(), envp.data(), status[1], lock);
        // Only this process learns the grandchild's number; a pipe of its own keeps it apart from
        // the grandchild's word on the status pipe.
        const bool told = write(id[1], &grandchild, sizeof grandchild) == sizeof grandchild;
        _exit(grandchild < 0 || !told ? 1 : 0);
    }
    close(status[1]);
    close(id[1]);
    int child_status = 0;
    while (child > 0 && waitpid(child, &child_status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word once the program runs.
    int error = 0;
    ssize_t n = 0;
    while ((n = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    pid_t grandchild = -1;
    while (read(id[0], &grandchild, sizeof grandchild) < 0 && errno == EINTR) {
    }
    close(id[0]);
    if (started)
        *started = grandchild;
    return child > 0 && WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0 && n == 0;
}

void stop_program(int started)
{
    if (started > 0)
        kill(started, SIGTERM);
}

} // namespace updater
