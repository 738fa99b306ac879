// The data module's creation, its local settings file and the remembered password.
#include "datamodule/tdm.h"

#include "datamodule/progress_prompt.h"
#include "platform/credential_store.h"
#include "platform/event_hook.h"
#include "platform/paths.h"
#include "platform/thread.h"

#include <cstdint>
#include <system_error>
#include <utility>

namespace datamodule {
namespace {

constexpr const char* password_key = "login_user_pass";

// A settings file larger than this is no settings file of ours: reading it whole on the
// user interface's thread would stall the program.
constexpr std::uintmax_t max_settings_bytes = 1 << 20;

// Empty when there is no documents folder: a path relative to wherever the program was
// started is no place for the settings.
std::filesystem::path settings_file(const TDMSetup& setup)
{
    std::filesystem::path documents =
        setup.documents_path ? *setup.documents_path : std::filesystem::path(platform::get_my_documents_path());
    if (documents.empty())
        return {};
    // Joining adds no second separator after a documents path that ends in one.
    return documents / "ZINTU" / "local_setting.txt";
}

bool readable_settings(const std::filesystem::path& file, platform::StringList& list)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) <= max_settings_bytes &&
           !ec && list.load_from_file(file);
}

} // namespace

TDM::TDM(TDMSetup setup)
    : _local_setting_filename(settings_file(setup))
    , _credentials(setup.credentials)
    , _progress(setup.progress)
{
    load_local_setting();
    _client = std::make_unique<protocol::TClient>();
    _client->set_on_waite_event([this] { on_wait_idle(); });
    // Looked up by each connection attempt, off the window's thread.
    _client->set_server_ip(setup.server_host);
    _client->set_port(server_port);
}

// The client goes first, as its socket thread may still hand packets over while it stops.
TDM::~TDM()
{
    _client.reset();
}

void TDM::on_wait_idle()
{
    platform::process_messages();
    platform::check_synchronize();
}

bool TDM::load_local_setting()
{
    std::error_code ec;
    if (!_local_setting_filename.empty() && !std::filesystem::exists(_local_setting_filename, ec) && !ec) {
        _local_setting_unread = false;
        return note_settings_outcome(true);
    }
    _local_setting_unread =
        _local_setting_filename.empty() || !readable_settings(_local_setting_filename, _local_setting);
    if (_local_setting_unread)
        return note_settings_outcome(false);
    if (_local_setting.index_of_name(password_key) < 0)
        return note_settings_outcome(true);
    // A file from before the credential store still holds the password in the clear.
    return save_local_setting();
}

bool TDM::save_local_setting()
{
    move_password_to_store();
    if (_local_setting_unread)
        return note_settings_outcome(false);
    std::error_code ec;
    std::filesystem::create_directories(_local_setting_filename.parent_path(), ec);
    return note_settings_outcome(!ec && _local_setting.save_to_file(_local_setting_filename));
}

bool TDM::note_settings_outcome(bool ok)
{
    _settings_failing = !ok;
    if (ok)
        _settings_failure_told = false;
    return ok;
}

bool TDM::settings_failure_untold()
{
    return _settings_failing && !std::exchange(_settings_failure_told, true);
}

// Whoever put the password into the list, it leaves the list before the list is written. It
// goes to the credential store only when the user asked to keep it; without a store it is
// simply not kept.
void TDM::move_password_to_store()
{
    if (_local_setting.index_of_name(password_key) < 0)
        return;
    if (_local_setting.value("login_save_pass") == "1")
        remember_password(_local_setting.value(password_key));
    _local_setting.set_value(password_key, "");
}

void TDM::remembered_password(std::function<void(const std::string&)> answer)
{
    if (!_credentials) {
        answer({});
        return;
    }
    _credentials->read(password_key, [answer](std::optional<std::string> pass) { answer(pass.value_or("")); });
}

void TDM::remember_password(const std::string& pass)
{
    if (_credentials)
        _credentials->write(password_key, pass);
}

void TDM::forget_password()
{
    if (_credentials)
        _credentials->remove(password_key);
}

void TDM::show_progress(const std::string& text)
{
    if (_progress)
        _progress->show_progress(text);
}

void TDM::hide_progress()
{
    if (_progress)
        _progress->hide_progress();
}

} // namespace datamodule
