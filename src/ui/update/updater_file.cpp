#include "ui/update/updater_file.h"

#include "platform/file_replace.h"
#include "ui/common/message_box.h"
#include "updater/plain_file.h"
#include "updater/program_lock.h"

#include <QFile>

#include <filesystem>
#include <thread>

// The resource is compiled into a static library; naming it here keeps it in the program.
static void init_updater_resource()
{
    Q_INIT_RESOURCE(updater);
}

namespace ui {

std::string folder_of(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

std::string downloaded_file(const std::string& program_path)
{
    return std::filesystem::path(program_path).replace_extension(".puf").string();
}

bool start_as_running_copy(const std::string& program_path)
{
    const auto hold = updater::hold_program_lock(program_path);
    if (hold == updater::Hold::updating) {
        show_info(QStringLiteral("程序正在升级，升级完成后会自动启动"));
        return false;
    }
    // The updater consumes the new file; it is left only when the updater could not put it in
    // place and started this old program again.
    if (hold == updater::Hold::handed_over && updater::anything_at(downloaded_file(program_path)))
        show_info(QStringLiteral("程序升级失败"));
    clear_update_leftovers(program_path);
    return true;
}

void clear_update_leftovers(const std::string& program_path)
{
    auto others = updater::other_holders(program_path);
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
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace ui
