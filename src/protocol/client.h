#pragma once

#include "platform/date_time.h"
#include "platform/string_list.h"
#include "protocol/requests.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace protocol {

class TClientMsg;
class TSocketThread;

// The client version sent with every login; set once before the first login.
extern std::string client_version;

// The server's answer to one request, found by the request's sequence number.
struct TCMD_Result {
    platform::TDateTime time = 0;
    std::uint16_t cmd = 0;
    std::uint32_t flow_no = 0;
    std::int32_t v = 0;
    std::int64_t id_msg = 0;
    std::string msg;
};

// A request's sequence number, or none when the request was refused (its packet would not
// fit its buffer) and nothing was sent.
using RequestNo = std::optional<std::int32_t>;

// The server client. It lives on the main thread: requests are queued and handed to the
// socket thread in its idle passes; received packets arrive in batches through do_on_cmd.
// A waiting method keeps the caller's event loop alive through on_waite_event and returns
// a result that the client owns and the caller only borrows.
class TClient {
public:
    static constexpr std::size_t request_buffer_size = 1024;
    static constexpr int connect_wait_ms = 6000;
    static constexpr std::size_t result_table_limit = 200;
    static constexpr std::uint32_t result_keep_recent = 50;
    static constexpr int max_city_msg_count = 5000;
    static constexpr std::size_t flow_no_refresh_batch = 50;

    TClient();
    ~TClient();
    TClient(const TClient&) = delete;
    TClient& operator=(const TClient&) = delete;

    // Connection. connect() starts a new socket thread and waits for the connection.
    bool connect();
    void set_logined(bool v);

    // Requests, each returning its sequence number, and their waiting twins.
    RequestNo echo();
    RequestNo login();
    const TCMD_Result* login_and_wait(int timeout);
    RequestNo add_msg(TClientMsg& msg);
    const TCMD_Result* add_msg_and_wait(TClientMsg& msg, int timeout);
    // Searches in the current city; the client fills the city, the start number and the
    // page size of 50.
    RequestNo search_msg(const SearchMsgRequest& filter);
    const TCMD_Result* search_msg_and_wait(const SearchMsgRequest& filter, int timeout);
    // Searches the logged-in station's own waybills.
    RequestNo search_msg_my(std::int32_t login_city_id, const SearchMsgRequest& filter);
    const TCMD_Result* search_msg_my_and_wait(std::int32_t login_city_id, const SearchMsgRequest& filter,
                                              int timeout);
    RequestNo get_path(const std::string& s_from, const std::string& s_to, std::int32_t max_path,
                       std::int32_t allow_same_city);
    const TCMD_Result* get_path_msg_and_wait(const std::string& s_from, const std::string& s_to,
                                             std::int32_t max_path, std::int32_t allow_same_city, int timeout);
    RequestNo data_action(const std::string& action, const std::string& p1, const std::string& p2,
                          const std::string& p3);
    const TCMD_Result* data_action_and_wait(const std::string& action, const std::string& p1,
                                            const std::string& p2, const std::string& p3, int timeout);
    RequestNo deal(std::int64_t id, std::int32_t data, const std::string& deal_param);
    const TCMD_Result* deal_wait(std::int64_t id, std::int32_t data, const std::string& deal_param, int timeout);
    RequestNo change_status(std::int64_t id, std::int32_t status);
    const TCMD_Result* change_status_and_wait(std::int64_t id, std::int32_t status, int timeout);
    RequestNo get_msg(std::int64_t id, std::int32_t option);
    const TCMD_Result* get_msg_and_wait(std::int64_t id, std::int32_t option, int timeout);
    RequestNo get_city_msg();
    const TCMD_Result* get_city_msg_and_wait(int timeout);
    RequestNo get_flow_no_refresh();

    // Further requests: search by places, application messages and JSON requests.
    RequestNo search(const SearchRequest& params);
    const TCMD_Result* search_and_wait(const SearchRequest& params, int timeout);
    RequestNo select_app_msg(const std::string& param);
    const TCMD_Result* select_app_msg_and_wait(const std::string& param, int timeout);
    RequestNo action_app_msg(const std::string& param);
    const TCMD_Result* action_app_msg_and_wait(const std::string& param, int timeout);
    RequestNo json_login();
    const TCMD_Result* json_login_and_wait(int timeout);
    RequestNo json_action(const std::string& param);
    const TCMD_Result* json_action_and_wait(const std::string& param, int timeout);

    // The result stored under a sequence number, waiting at most timeout ms for it.
    const TCMD_Result* write_for_result(int timeout, RequestNo no);

    // Feed and search lists.
    void change_city(std::int32_t a_city_id);
    void change_city_xian(std::int32_t a_city_id, std::int32_t a_xian_id);
    void clear_client_msg_city();
    void clear_client_msg_get();

    // Status refresh and local updates.
    void add_flow_no_refresh(std::int64_t v);
    void change_status_local(std::int64_t id, std::int32_t status);
    void set_msg_statue_by_id(std::int64_t id, std::int32_t statue);
    void change_msg_deal(std::int64_t id, bool is_deal, std::int32_t deal_user_id);
    void set_msg_path(std::int64_t id, const std::string& deal_param);

    // The dispatch of one batch of whole packets, as the socket thread hands it over.
    void do_on_cmd(std::span<const std::uint8_t> batch);

    // Properties.
    std::int32_t city_id() const { return _city_id; }
    void set_city_id(std::int32_t v) { _city_id = v; }
    std::int32_t xian_id() const { return _xian_id; }
    void set_xian_id(std::int32_t v) { _xian_id = v; }
    const std::string& user() const { return _user; }
    void set_user(std::string v) { _user = std::move(v); }
    const std::string& pass() const { return _pass; }
    void set_pass(std::string v) { _pass = std::move(v); }
    const std::string& softtype() const { return _softtype; }
    void set_softtype(std::string v) { _softtype = std::move(v); }
    // False as soon as the socket thread has seen the line close.
    bool connected() const;
    bool logined() const { return _logined; }
    const std::string& state() const { return _state; }
    const std::string& server_ip() const { return _server_ip; }
    void set_server_ip(std::string v) { _server_ip = std::move(v); }
    std::int32_t port() const { return _port; }
    void set_port(std::int32_t v) { _port = v; }
    void set_on_waite_event(std::function<void()> e) { _on_waite_event = std::move(e); }
    // How long stopping a socket thread pauses before waiting for its end.
    void set_stop_pause(std::chrono::milliseconds pause) { _stop_pause = pause; }

    const std::deque<std::unique_ptr<TClientMsg>>& client_msg_city() const { return _client_msg_city; }
    const std::deque<TClientMsg*>& client_msg_xian() const { return _client_msg_xian; }
    const std::vector<std::unique_ptr<TClientMsg>>& client_msg_get() const { return _client_msg_get; }
    std::int64_t all_msg_count() const { return _all_msg_count; }
    std::int32_t city_flow_no_max() const { return _city_flow_no_max; }
    std::int32_t last_get_city_msg_count() const { return _last_get_city_msg_count; }
    bool is_on_get_city_msg() const { return _is_on_get_city_msg; }
    std::int32_t msg_add_count() const { return _msg_add_count; }
    platform::TDateTime time_recive_last() const { return _time_recive_last; }
    platform::TDateTime create_time() const { return _create_time; }
    platform::TDateTime connect_time() const { return _connect_time; }
    platform::TDateTime login_time() const { return _login_time; }
    platform::TDateTime get_city_msg_time() const { return _get_city_msg_time; }
    platform::TDateTime add_msg_time() const { return _add_msg_time; }
    platform::TDateTime get_flow_no_refresh_time() const { return _get_flow_no_refresh_time; }
    platform::TDateTime last_receive_time() const { return _last_receive_time; }
    platform::TDateTime last_send_time() const { return _last_send_time; }
    const platform::StringList& user_info() const { return _user_info; }
    platform::StringList& user_info() { return _user_info; }
    const std::string& data_action_result() const { return _data_action; }

private:
    using Builder = std::function<std::optional<std::size_t>(std::span<std::uint8_t> buffer, std::int32_t seq)>;
    // Builds a packet with the next sequence number and queues it. The number is taken only
    // when the packet fits its buffer; a refused request sends nothing and returns none.
    RequestNo queue_request(std::size_t buffer_size, const Builder& build);

    void create_socket_thread();
    void stop_socket_thread();
    void do_on_send(std::vector<std::uint8_t>& out);
    void do_waite();
    void store_result(std::unique_ptr<TCMD_Result> result);

    // Packet handlers; each drops a packet it cannot read.
    void on_cmd_result(std::span<const std::uint8_t> packet);
    void on_json_result(std::span<const std::uint8_t> packet);
    void on_data_action(std::span<const std::uint8_t> packet);
    void on_notify(std::span<const std::uint8_t> packet);
    void on_city_flow_list(std::span<const std::uint8_t> packet);
    void on_msg(std::span<const std::uint8_t> packet);
    void on_get_msg(std::span<const std::uint8_t> packet);
    void on_flow_no_refresh(std::span<const std::uint8_t> packet);
    static bool load_msg_packet(std::span<const std::uint8_t> packet, TClientMsg& msg);

    void apply_msg_path(TClientMsg& msg, const std::string& names, const std::vector<std::string>& stations,
                        const std::vector<std::int32_t>& codes);
    void file_city_msg(std::unique_ptr<TClientMsg> msg);
    void evict_oldest_city_msg();
    void remove_city_msg(std::int64_t id);
    TClientMsg* city_copy(std::int64_t id) const;

    std::unique_ptr<TSocketThread> _socket_thread;
    std::int32_t _city_id = 0;
    std::int32_t _xian_id = 0;
    std::string _user;
    std::string _pass;
    std::string _softtype;
    bool _connected = false;
    bool _logined = false;
    std::int32_t _flow_no = 0;
    std::unordered_map<std::uint32_t, std::unique_ptr<TCMD_Result>> _result_dict;
    std::function<void()> _on_waite_event;
    std::deque<std::unique_ptr<TClientMsg>> _client_msg_city;
    std::unordered_map<std::int64_t, TClientMsg*> _client_msg_city_dict;
    std::deque<TClientMsg*> _client_msg_xian;
    std::vector<std::unique_ptr<TClientMsg>> _client_msg_get;
    std::int64_t _all_msg_count = 0;
    std::string _state;
    std::vector<std::uint8_t> _ms_send;
    std::string _server_ip;
    std::int32_t _port = 0;
    std::int32_t _city_flow_no_max = -1;
    std::unordered_map<std::int64_t, std::int32_t> _city_id_map;
    platform::TDateTime _time_recive_last = 0;
    std::int32_t _msg_add_count = 0;
    platform::TDateTime _create_time;
    platform::TDateTime _connect_time;
    platform::TDateTime _login_time;
    platform::TDateTime _get_city_msg_time;
    platform::TDateTime _add_msg_time;
    std::int32_t _max_city_msg_count = max_city_msg_count;
    std::int32_t _last_get_city_msg_count = 0;
    bool _is_on_get_city_msg = false;
    platform::TDateTime _get_flow_no_refresh_time;
    std::unordered_map<std::int64_t, platform::TDateTime> _flow_no_refresh_dict;
    std::array<std::int64_t, 400> _flow_no_refresh_data{};
    platform::StringList _user_info;
    platform::TDateTime _last_receive_time;
    platform::TDateTime _last_send_time;
    std::string _data_action;
    std::chrono::milliseconds _stop_pause{1500};

    // Search answers, each kept under its own request, and the feed's fresh start when the
    // server's numbering went back.
public:
    using SearchList = std::vector<std::shared_ptr<TClientMsg>>;
    // What answered one search: the server's result and the waybills it sent between the
    // notify that opened the answer and that result.
    struct SearchAnswer {
        TCMD_Result result;
        SearchList msgs;
    };
    // Answers that nobody takes (their screen stopped waiting) are dropped, oldest first.
    static constexpr std::size_t search_answers_kept = 8;

    // Moves the answer to search request no to a screen; none until the answer is complete.
    // The search index keeps reaching the waybills while a screen holds them, so status
    // refreshes and local updates still find them; it never keeps one alive.
    std::optional<SearchAnswer> take_search_answer(std::int32_t no);
    // The waybills of the answer being received.
    const SearchList& client_msg_search() const { return _client_msg_search; }
    void clear_client_msg_search();
    // How often the feed was loaded anew because the server's count of the city's waybills
    // fell below the flow numbers already held (a restarted server numbers from 0 again).
    std::int32_t city_feed_restarts() const { return _city_feed_restarts; }

private:
    void begin_search_answer();
    void file_search_msg(std::unique_ptr<TClientMsg> msg);
    void end_search_answer(const TCMD_Result& result);
    // The index lets go of the waybills that no screen holds any more.
    void forget_unheld_search_copies();
    void end_city_load(std::int64_t count);
    void restart_city_feed();
    // Every screen's copy of a waybill: a waybill shown by two search frames has two.
    std::vector<TClientMsg*> search_copies(std::int64_t id) const;

    SearchList _client_msg_search;
    // The keys of the answer being received: a repeated key in one answer is dropped.
    std::unordered_set<std::int32_t> _client_msg_search_keys;
    std::unordered_map<std::int32_t, std::vector<std::weak_ptr<TClientMsg>>> _client_msg_search_dict;
    std::map<std::int32_t, SearchAnswer> _search_answers;
    // The server's count of the current city's waybills at the last load; -1: none yet.
    std::int64_t _city_feed_count = -1;
    std::int32_t _city_feed_restarts = 0;
};

} // namespace protocol
