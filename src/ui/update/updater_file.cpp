/*
 * Prepares the handover from the running program to an external updater, working only through
 * files beside the program and the program lock. Paths of the download and the updater are derived
 * from the program's path. update_waiting decides whether a downloaded program may be handed over,
 * and clear_update_leftovers removes temporary files when no other holder could still be writing
 * them. save_upgrade_prg takes this process's hold on the lock before asking for other holders and
 * only then writes the embedded updater. After the updater is started, updater_claimed polls the
 * lock until the updater holds the program.
 */
#include "ui/update/updater_file.h"

#include "platform/event_hook.h"
#include "platform/file_replace.h"
#include "ui/common/message_box.h"
#include "updater/plain_file.h"
#include "updater/program_lock.h"

#include <sys/stat.h>

#include <QFile>

#include <filesystem>
#include <thread>
#include <utility>

// The resource is compiled into a static library; naming it here keeps it in the program.
static void init_updater_resource()
{
    Q_INIT_RESOURCE(updater);
}

namespace ui {

std::string folder_of(const std::string& path)
{
    // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the result is empty: "prog"
    // gives "", "/opt/q/prog" gives "/opt/q/".
    return path.substr(0, path.rfind('/') + 1);
}

std::string downloaded_file(const std::string& program_path)
{
    // The last extension is replaced or one is appended: "/opt/q/QOR.exe" gives "/opt/q/QOR.puf",
    // "/opt/q/prog" gives "/opt/q/prog.puf".
    return std::filesystem::path(program_path).replace_extension(".puf").string();
}

bool update_waiting(const std::string& program_path)
{
    struct stat waiting {
    }, program{};
    // lstat does not follow links, so a symbolic link fails S_ISREG, and a file with a second hard
    // link is refused; any failed lstat means nothing waits.
    if (lstat(downloaded_file(program_path).c_str(), &waiting) != 0 || !S_ISREG(waiting.st_mode) ||
        waiting.st_nlink != 1 || lstat(program_path.c_str(), &program) != 0)
        return false;
    // Modification times compare as (seconds, nanoseconds) pairs, so equal times still count as
    // waiting.
    const auto age = [](const struct stat& st) { return std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec); };
    return age(waiting) >= age(program);
}

void clear_update_leftovers(const std::string& program_path)
{
    auto others = updater::other_holders(program_path);
    // A failed query, another copy or an updater could still be using these files, so nothing is
    // removed then.
    if (!others || others->copies || others->updater)
        return;
    platform::remove_replace_leftovers(
        folder_of(program_path),
        {std::filesystem::path(downloaded_file(program_path)).filename().string(), updater_file_name});
}

bool save_upgrade_prg(const std::string& program_path)
{
    init_updater_resource();
    QFile resource(QStringLiteral(":/UPGRADE/PRG"));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const std::string path = folder_of(program_path) + updater_file_name;
    show_info(QStringLiteral("lvFile ") + QString::fromStdString(path));
    updater::hold_program_lock(program_path);
    auto others = updater::other_holders(program_path);
    // The hold's result is not checked; a failed query or an updater already at work stops before
    // anything is written.
    if (!others || others->updater)
        return false;
    const QByteArray updater = resource.readAll();
    return updater::write_plain_file(path, {updater.constData(), std::size_t(updater.size())}, 0755);
}

bool updater_claimed(const std::string& program_path, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto others = updater::other_holders(program_path);
        if (others && others->updater)
            return true;
        // The deadline is tested after the query, so a claim seen at the deadline counts and a
        // zero limit still polls once.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        platform::process_messages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace ui
