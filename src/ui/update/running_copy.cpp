#include "ui/update/running_copy.h"

#include "ui/common/message_box.h"
#include "ui/update/updater_file.h"
#include "ui/update/upgrade.h"
#include "updater/plain_file.h"
#include "updater/program_lock.h"

#include <filesystem>

namespace ui {
namespace {

// Hands over as the download would have; true when the program is to end for the updater.
bool hand_over_waiting_update(const std::string& program_path)
{
    bool handed_over = false;
    UpgradeSettings settings;
    settings.program_path = program_path;
    settings.terminate = [&] { handed_over = true; };
    if (save_upgrade_prg(program_path))
        run_upgrade_prg(settings);
    else
        show_info(QStringLiteral("程序升级失败"));
    return handed_over;
}

} // namespace

bool start_as_running_copy(const std::string& program_path)
{
    switch (updater::hold_program_lock(program_path)) {
    case updater::Hold::updating:
        show_info(QStringLiteral("程序正在升级：升级完成后会自动启动新版本，升级失败时会重新启动原来的版本"));
        return false;
    case updater::Hold::unavailable:
        show_info(lock_problem_text(program_path) +
                  QStringLiteral("，无法确认本程序是否另有副本在运行，本次运行中不能升级程序"));
        return true;
    case updater::Hold::handed_over:
        // The updater consumes the new file; it is left only when the updater could not put it in
        // place and started this old program again.
        if (updater::anything_at(downloaded_file(program_path)))
            show_info(QStringLiteral("程序升级失败"));
        clear_update_leftovers(program_path);
        return true;
    case updater::Hold::held: break;
    }
    clear_update_leftovers(program_path);
    return !update_waiting(program_path) || !hand_over_waiting_update(program_path);
}

QString lock_problem_text(const std::string& program_path)
{
    const QString name =
        QString::fromStdString(std::filesystem::path(updater::lock_file_for(program_path)).filename().string());
    switch (updater::lock_problem(program_path)) {
    case updater::LockProblem::none: return {};
    case updater::LockProblem::read_only: return QStringLiteral("锁文件 %1 只能读取").arg(name);
    case updater::LockProblem::link: return QStringLiteral("锁文件 %1 是符号链接").arg(name);
    case updater::LockProblem::not_a_file: return QStringLiteral("锁文件 %1 不是普通文件").arg(name);
    case updater::LockProblem::no_access: return QStringLiteral("无法打开锁文件 %1").arg(name);
    case updater::LockProblem::replaced: return QStringLiteral("锁文件 %1 已被替换").arg(name);
    }
    return {};
}

} // namespace ui
