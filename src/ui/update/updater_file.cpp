#include "ui/update/updater_file.h"

#include "ui/common/message_box.h"
#include "updater/plain_file.h"
#include "updater/program_lock.h"

#include <QFile>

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

bool save_upgrade_prg(const std::string& program_path)
{
    init_updater_resource();
    QFile resource(QStringLiteral(":/UPGRADE/PRG"));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const std::string path = folder_of(program_path) + updater_file_name;
    show_info(QStringLiteral("lvFile ") + QString::fromStdString(path));
    if (!updater::hold_program_lock(program_path))
        return false;
    const QByteArray updater = resource.readAll();
    return updater::write_plain_file(path, {updater.constData(), std::size_t(updater.size())}, 0755);
}

} // namespace ui
