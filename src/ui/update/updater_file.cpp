#include "ui/update/updater_file.h"

#include "ui/common/message_box.h"
#include "updater/program_lock.h"

#include <QFile>
#include <QSaveFile>

// The resource is compiled into a static library; naming it here keeps it in the program.
static void init_updater_resource()
{
    Q_INIT_RESOURCE(updater);
}

namespace ui {

constexpr QFileDevice::Permissions runnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther;

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

bool save_upgrade_prg(const std::string& program_path)
{
    init_updater_resource();
    QFile resource(QStringLiteral(":/UPGRADE/PRG"));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QString path = QString::fromStdString(folder_of(program_path) + updater_file_name);
    show_info(QStringLiteral("lvFile ") + path);
    if (!updater::hold_program_lock(program_path))
        return false;
    // Written beside and renamed into place: an updater still running from its file is
    // never written into.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(resource.readAll()) != resource.size() || !file.commit())
        return false;
    return QFile::setPermissions(path, runnable);
}

} // namespace ui
