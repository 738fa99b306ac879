/*
 * Warns about a local settings file that could not be read or saved, naming the file by its full
 * name.
 */
#include "ui/common/settings_failure.h"

#include "datamodule/tdm.h"
#include "ui/common/message_box.h"

namespace ui {

void tell_settings_failure(datamodule::TDM& dm)
{
    // The data module decides whether a failure is still untold. Without one, nothing is shown.
    if (!dm.settings_failure_untold())
        return;
    const QString file = QString::fromStdU16String(dm.local_setting_filename().u16string());
    msg_box(QStringLiteral("提示"),
            QStringLiteral("无法读取或保存本地设置文件：\n%1\n这次的登录信息和城市选择不会被记住。").arg(file),
            mb::ok | mb::icon_warning);
}

} // namespace ui
