#pragma once

#include "datamodule/build_settings.h"
#include "platform/string_list.h"
#include "protocol/client.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class CredentialStore;
}

namespace protocol {
class TClientMsg;
}

namespace datamodule {

class ProgressPrompt;

// What the data module is built from. The defaults are the real program's; tests replace
// what they need to control.
struct TDMSetup {
    // The folder that holds "ZINTU/local_setting.txt"; none: the user's documents folder.
    std::optional<std::filesystem::path> documents_path;
    // A name or address texts separated by ","; looked up anew by every connection attempt.
    std::string server_host = default_server_host;
    // Borrowed, must outlive the module; none: no password is remembered.
    platform::CredentialStore* credentials = nullptr;
    // Borrowed, must outlive the module; none: no prompt is shown.
    ProgressPrompt* progress = nullptr;
};

struct LoginOutcome {
    bool ok = false;
    // Why the login failed, in the words the user is shown.
    std::string msg;
    // The login stands, but the settings file could not be read or written.
    bool settings_failed = false;
};

struct PublishOutcome {
    bool ok = false;
    std::string result_str;
    // The published waybill's number; 0 unless ok.
    std::int64_t id = 0;
    // No answer came: the waybill may stand on the server though ok is false.
    bool outcome_unknown = false;
};

struct PathOutcome {
    // The routes one per line; empty when there is none or no answer came.
    std::string routes;
    // Why no answer came, in the words the user is shown; empty when one came.
    std::string failure;
};

struct SearchOutcome {
    // False: no answer came in time; nothing else is known then.
    bool ok = false;
    // How many waybills match, as the server counted them.
    std::int32_t count = 0;
    std::string msg;
    // The waybills of this search's answer, newest first; the caller takes them over.
    protocol::TClient::SearchList msgs;
};

// The one object through which the screens reach the server client, the logged-in user's
// record and the local settings. Main thread only.
class TDM {
public:
    static constexpr int login_timeout_ms = 10000;
    // How long a screen waits for the answer to one request.
    static constexpr int request_timeout_ms = 5000;

    explicit TDM(TDMSetup setup = {});
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Connects when needed, logs in and remembers the user in the settings. The accepted login
    // is held by the client, which logs in with it on every new connection.
    LoginOutcome login(const std::string& user, const std::string& pass, const std::string& softtype);
    // Marks the client logged in as the station of the settings, without asking the server.
    LoginOutcome login_test(const std::string& user, const std::string& pass, const std::string& softtype);

    // Replaces the list by the file's content; a missing file leaves the list as it is.
    // False when the file exists but cannot be read.
    bool load_local_setting();
    // Writes the list, creating the folder. False when that fails, and also while the file
    // could not be read, so that a file we could not read is never overwritten.
    bool save_local_setting();
    // True when the settings file failed at its last reading or writing and this has not been
    // asked since the failures began: the user is told once, not at every city change.
    bool settings_failure_untold();

    // The kept password, answered later, however late the store answers (empty when none is
    // kept or the store cannot give it); none of these waits for the credential store.
    void remembered_password(std::function<void(const std::string&)> answer);
    void remember_password(const std::string& pass);
    void forget_password();

    // The polling step of the main window's timer.
    void do_on_timer();
    // How long the polling step has nothing to do, in ms (0: it may have at any moment).
    std::int64_t poll_due_ms() const;

    PublishOutcome add_clientmsg(protocol::TClientMsg& msg);
    PublishOutcome add_msg(protocol::TClientMsg& msg, int timeout);
    // The filter's place, paging and own-waybill fields are the client's to fill.
    SearchOutcome search_msg(const protocol::SearchMsgRequest& filter);
    SearchOutcome search_msg_my(const protocol::SearchMsgRequest& filter);
    // The same searches without waiting: the answer is taken later, by the request's number.
    protocol::RequestNo send_search_msg(const protocol::SearchMsgRequest& filter);
    protocol::RequestNo send_search_msg_my(const protocol::SearchMsgRequest& filter);
    // The answer to a search sent earlier, once it is complete; none before.
    std::optional<SearchOutcome> take_search_answer(std::int32_t no);
    // No routes and no failure without both stations.
    PathOutcome get_path(const std::string& s_from, const std::string& s_to, std::int32_t max_path,
                         std::int32_t allow_same_city);
    // The feed changes city in any case; false when the choice could not be saved.
    bool change_client_city(std::int32_t city_id);
    bool change_client_city_xian(std::int32_t city_id, std::int32_t xian_id);

    protocol::TClient& client() { return *_client; }
    const protocol::TClient& client() const { return *_client; }
    platform::StringList& local_setting() { return _local_setting; }
    const platform::StringList& local_setting() const { return _local_setting; }
    const std::filesystem::path& local_setting_filename() const { return _local_setting_filename; }

private:
    void on_wait_idle();
    bool ensure_connected();
    void start_login(const std::string& user, const std::string& pass, const std::string& softtype);
    void take_user_record(const std::string& record);
    bool save_login(const std::string& user);
    bool save_test_login();
    void move_password_to_store();
    void show_progress(const std::string& text);
    void hide_progress();
    bool city_load_due() const;
    bool note_settings_outcome(bool ok);
    SearchOutcome wait_for_search(protocol::RequestNo no);

    std::unique_ptr<protocol::TClient> _client;
    std::filesystem::path _local_setting_filename;
    platform::StringList _local_setting;
    std::int32_t _last_city_id = 0;
    platform::CredentialStore* _credentials;
    ProgressPrompt* _progress;
    // The file exists but its last reading failed.
    bool _local_setting_unread = false;
    bool _settings_failing = false;
    bool _settings_failure_told = false;
};

} // namespace datamodule
