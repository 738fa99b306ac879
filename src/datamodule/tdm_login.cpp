// The login and the station test login.
#include "datamodule/tdm.h"

#include "platform/whole_number.h"

#include <string>

namespace datamodule {
namespace {

constexpr const char* busy_text = "成功登陆......";
constexpr const char* connect_failed_text = "连接服务器失败，请稍后再试！";

// Builds a record in the CRLF-separated key=value form that take_user_record reads back; city "12"
// and station "S" give User_id=1201, the three name fields "S", User_cityid=12, and each remaining
// listed key set to 1.
std::string test_user_record(const std::string& city, const std::string& station)
{
    std::string record = "User_id=" + city + "01\r\n";
    record += "User_name=" + station + "\r\n";
    record += "User_petname=" + station + "\r\n";
    record += "User_realname=" + station + "\r\n";
    record += "User_cityid=" + city;
    for (const char* key :
         {"User_state", "User_type", "User_addr", "User_corp", "User_tel", "User_moveno", "User_tel3", "User_tel4"})
        record += std::string("\r\n") + key + "=1";
    return record;
}

} // namespace

bool TDM::ensure_connected()
{
    return _client->connect();
}

void TDM::start_login(const std::string& user, const std::string& pass, const std::string& softtype)
{
    _client->set_user(user);
    _client->set_pass(pass);
    _client->set_softtype(softtype);
    // The city stays -1 until take_user_record reads one from the user record.
    _client->set_city_id(-1);
    // Both callers hide the prompt again once their work is done.
    show_progress(busy_text);
}

// The screens compare waybill stations with the client's user, so it becomes the station.
void TDM::take_user_record(const std::string& record)
{
    platform::StringList& info = _client->user_info();
    info.set_text(record);
    // A value that is not a whole number, such as "" or "12a", leaves the city at -1.
    _client->set_city_id(platform::whole_number(info.value("User_cityid")).value_or(-1));
    // The user name is replaced by the record's real name, so any save after this sees the
    // station, not the typed name.
    _client->set_user(info.value("User_realname"));
}

LoginOutcome TDM::login(const std::string& user, const std::string& pass, const std::string& softtype)
{
    // A failed connection returns before any client field is set.
    if (!ensure_connected())
        return {false, connect_failed_text, false};
    start_login(user, pass, softtype);
    const protocol::WaitResult r = _client->login_and_wait(login_timeout_ms);
    LoginOutcome out;
    // An answer can come while the client is not logged in; the server's text then goes into the
    // failure message below.
    if (_client->logined() && r) {
        // The session is handed over before take_user_record swaps the user name, so reconnections
        // log in with the typed name and password.
        _client->hold_session({user, pass, softtype});
        std::string record = r->msg;
        // The file is read before the login fields are set, because reading replaces the whole
        // list.
        bool read = load_local_setting();
        take_user_record(record);
        bool saved = save_login(user);
        // The login still succeeds when reading or saving the settings failed; only the flag
        // tells.
        out = {true, "", !read || !saved};
    } else {
        // With an answer, its text is shown in parentheses; with a lost line, the connection text;
        // otherwise the plain failure text.
        out.msg = r                                                 ? "登陆失败(" + r->msg + ")！"
                  : r.failure() == protocol::WaitFailure::line_down ? connect_failed_text
                                                                    : "登陆失败！";
    }
    hide_progress();
    return out;
}

bool TDM::save_login(const std::string& user)
{
    _local_setting.set_value("login_city_id", std::to_string(_client->city_id()));
    std::string address = _client->user_info().value("User_addressid");
    // Only an address of 1 or more is kept; "0" or "abc" is stored as empty.
    _local_setting.set_value("login_address_id", platform::whole_number(address).value_or(0) >= 1 ? address : "");
    _local_setting.set_value("login_user_id", user);
    return save_local_setting();
}

LoginOutcome TDM::login_test(const std::string& user, const std::string& pass, const std::string& softtype)
{
    if (!ensure_connected())
        return {false, connect_failed_text, false};
    start_login(user, pass, softtype);
    // No request goes to the server; the client is marked logged in directly.
    _client->set_logined(true);
    // Loaded first because the test record is built from the stored city and station.
    bool read = load_local_setting();
    take_user_record(test_user_record(_local_setting.value("login_city_id"), _local_setting.value("login_station")));
    bool saved = save_test_login();
    hide_progress();
    return {true, "", !read || !saved};
}

bool TDM::save_test_login()
{
    std::string city = std::to_string(_client->city_id());
    _local_setting.set_value("login_city_id", city);
    // A missing stored city gives -1 here, so "-1" and "-101" are written.
    _local_setting.set_value("login_user_id", city + "01");
    return save_local_setting();
}

} // namespace datamodule
