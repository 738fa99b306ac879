#include "ui/update/upgrade.h"

#include "platform/ansi.h"
#include "ui/common/message_box.h"
#include "ui/update/frm_progress.h"
#include "ui/update/running_copy.h"
#include "ui/update/update_question.h"
#include "ui/update/updater_file.h"
#include "update/release_signature.h"
#include "update/version_date.h"
#include "update/version_file.h"
#include "updater/plain_file.h"
#include "updater/program_lock.h"
#include "updater/start_program.h"

#include <filesystem>

namespace ui {
namespace {

std::string file_name(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Another copy would keep the updater waiting in vain while this one ends for it.
bool another_copy_runs(const std::string& program_path)
{
    auto others = updater::other_holders(program_path);
    return others && others->copies;
}

// Whether this copy may update the program now; else says why, `another_copy` when another copy
// runs. Without a lock of its own it could not tell whether another copy runs, and an updater
// could start the program beside it.
bool may_update(const std::string& program_path, const QString& another_copy)
{
    const updater::Hold hold = updater::hold_program_lock(program_path);
    const QString problem = lock_problem_text(program_path);
    // An updater at work keeps a hold from being taken without anything wrong with the lock file.
    if (hold != updater::Hold::updating && !problem.isEmpty()) {
        show_info(problem + QStringLiteral("，不能升级程序"));
        return false;
    }
    auto others = updater::other_holders(program_path);
    if (!others || others->updater) {
        show_info(QStringLiteral("程序升级失败"));
        return false;
    }
    if (others->copies) {
        show_info(another_copy);
        return false;
    }
    return true;
}

// Said when another copy keeps this one from handing over: the new program stays beside it for
// the next start, which hands it over.
QString kept_for_next_start()
{
    return QStringLiteral(
        "本程序的另一个副本正在运行，这次无法完成升级。新版本已经下载，下次启动本程序时会再次尝试升级");
}

// The progress window of one step of the update, open while its files come in.
class Download {
public:
    Download()
    {
        window_.prepare_for_download();
        window_.show();
    }
    std::optional<std::string> get(const std::string& url, const update::HttpLimits& limits, bool show_progress)
    {
        return http_get(url, limits, show_progress ? &window_ : nullptr, &window_.cancel_requested());
    }
    bool cancelled() const { return window_.cancel_requested(); }

private:
    TfrmProgress window_;
};

// The version file's text, read in the ANSI code page; empty when it could not be fetched, none
// when the user closed the window.
std::optional<QString> http_get_text(const UpgradeSettings& s)
{
    Download download;
    auto body = download.get(s.base_url + version_file_path, s.limits.version, true);
    if (download.cancelled())
        return std::nullopt;
    return body ? QString::fromStdString(platform::ansi_to_utf8(*body)) : QString();
}

enum class Fetched { ok, failed, cancelled };

// The program and its signature; written beside the program as the ".puf" file, for the owner
// alone until the updater gives it the old program's permissions, only when the signature is
// the key's for this program as this version.
Fetched http_get_file(const UpgradeSettings& s, const QString& version)
{
    Download download;
    const std::string url = s.base_url + program_file_path;
    auto program = download.get(url, s.limits.program, true);
    auto signature = program ? download.get(url + signature_suffix, s.limits.signature, false) : std::nullopt;
    if (download.cancelled())
        return Fetched::cancelled;
    if (!signature || !update::release_signature_valid(version.toStdString(), *program, *signature, s.public_key))
        return Fetched::failed;
    return updater::write_plain_file(downloaded_file(s.program_path), *program, 0700) ? Fetched::ok : Fetched::failed;
}

void download_and_hand_over(const UpgradeSettings& s, const QString& version)
{
    // Only a program that is a plain file is replaced: a link would send the update elsewhere.
    const bool possible = !s.public_key.empty() && updater::plain_file_mode(s.program_path);
    if (possible && !may_update(s.program_path, QStringLiteral("本程序的另一个副本正在运行，请先关闭它再升级")))
        return;
    if (possible)
        clear_update_leftovers(s.program_path);
    const Fetched fetched = possible ? http_get_file(s, version) : Fetched::failed;
    // A user who closed the download window has said no; that needs no box.
    if (fetched == Fetched::cancelled)
        return;
    if (fetched != Fetched::ok || !save_upgrade_prg(s.program_path)) {
        show_info(QStringLiteral("程序升级失败"));
        return;
    }
    run_upgrade_prg(s);
}

} // namespace

void run_upgrade_prg(const UpgradeSettings& settings)
{
    const std::string& program = settings.program_path;
    if (!may_update(program, kept_for_next_start()))
        return;
    show_info(QStringLiteral("程序升级需要重新载入"));
    const std::vector<std::string> args = {file_name(program), file_name(downloaded_file(program)), "/DUE"};
    // The program ends only once the updater has taken over: else it would leave the station
    // without one.
    int updater = -1;
    if (!updater::start_program(folder_of(program) + updater_file_name, args, -1, &updater) ||
        !updater_claimed(program, settings.updater_start_limit)) {
        show_info(QStringLiteral("程序升级失败"));
        return;
    }
    // A copy started before the updater's claim would keep the updater waiting for as long as
    // that copy runs, and then have it start the new program unasked. It can take nothing over
    // while this copy holds the program, so stopping it loses nothing: the next start hands over.
    if (another_copy_runs(program)) {
        updater::stop_program(updater);
        show_info(kept_for_next_start());
        return;
    }
    settings.terminate();
}

void check_upgrade(const UpgradeSettings& settings)
{
    const auto text = http_get_text(settings);
    if (!text)
        return;
    const update::VersionFile version = update::parse_version_file(text->toStdString());
    const std::string& current = settings.client_version;
    if (!update::is_version_date(version.latest) || !update::is_version_date(current)) {
        show_info(QStringLiteral("没有可用的升级信息"));
        return;
    }
    // Versions are dates: an older one, even correctly signed, would undo fixes.
    if (version.latest <= current) {
        show_info(QStringLiteral("当前软件已是最新版本"));
        return;
    }
    if (confirm_upgrade(current, version))
        download_and_hand_over(settings, QString::fromStdString(version.latest));
}

} // namespace ui
