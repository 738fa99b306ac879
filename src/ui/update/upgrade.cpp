#include "ui/update/upgrade.h"

#include "platform/ansi.h"
#include "protocol/client.h"
#include "ui/common/message_box.h"
#include "ui/update/frm_progress.h"
#include "ui/update/http_get.h"
#include "ui/update/updater_file.h"
#include "ui/update/version_file.h"
#include "updater/start_program.h"

#include <QFile>
#include <QSaveFile>

#include <filesystem>

namespace ui {
namespace {

std::string downloaded_file(const std::string& program_path)
{
    return std::filesystem::path(program_path).replace_extension(".puf").string();
}

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A name with a blank is quoted, so that the updater reads it as one argument.
std::string as_argument(const std::string& name)
{
    return name.find(' ') == std::string::npos ? name : '"' + name + '"';
}

std::optional<std::string> get_with_progress_window(const std::string& url)
{
    TfrmProgress window;
    window.prepare_for_download();
    window.show();
    return http_get(url, &window);
}

bool write_runnable(const std::string& path, const std::string& content)
{
    const QString file_path = QString::fromStdString(path);
    QSaveFile file(file_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content.data(), qint64(content.size())) != qint64(content.size()) ||
        !file.commit())
        return false;
    return QFile::setPermissions(file_path, QFile::permissions(file_path) | QFileDevice::ExeOwner |
                                                QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

bool download_and_hand_over(const UpgradeSettings& s)
{
    if (s.public_key.empty())
        return false;
    if (!http_get_file(s.base_url + program_file_path, downloaded_file(s.program_path), s.public_key))
        return false;
    if (!save_upgrade_prg(s.program_path))
        return false;
    run_upgrade_prg(s);
    return true;
}

} // namespace

QString http_get_text(const std::string& url)
{
    auto body = http_get(url);
    return body ? QString::fromStdString(platform::ansi_to_utf8(*body)) : QString();
}

bool http_get_file(const std::string& url, const std::string& file, std::string_view public_key)
{
    auto program = get_with_progress_window(url);
    if (!program)
        return false;
    auto signature = http_get(url + signature_suffix);
    if (!signature || !signature_valid(*program, *signature, public_key))
        return false;
    return write_runnable(file, *program);
}

void run_upgrade_prg(const UpgradeSettings& settings)
{
    show_info(QStringLiteral("程序升级需要重新载入"));
    const std::string name = file_name(settings.program_path);
    const std::string params =
        as_argument(name) + " " + as_argument(file_name(downloaded_file(settings.program_path))) + " /DUE";
    updater::start_program(folder_of(settings.program_path) + updater_file_name, params);
    settings.terminate();
}

void check_upgrade(const UpgradeSettings& settings)
{
    const QString text = http_get_text(settings.base_url + version_file_path);
    if (text.isEmpty()) {
        show_info(QStringLiteral("没有可用的升级信息"));
        return;
    }
    const VersionFile version = parse_version_file(text);
    const QString current = QString::fromStdString(protocol::client_version);
    if (version.latest == current) {
        show_info(QStringLiteral("当前软件已是最新版本"));
        return;
    }
    const QString question =
        QStringLiteral("当前版本软件: %1\r\r最新版本软件: %2\r\r新版软件相对上一版本的更改:\r%3\r\r升级吗？")
            .arg(current, version.latest, version.changes);
    if (!confirm(question))
        return;
    if (!download_and_hand_over(settings))
        show_info(QStringLiteral("程序升级失败"));
}

} // namespace ui
