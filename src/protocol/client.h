#pragma once

#include "platform/date_time.h"
#include "platform/string_list.h"
#include "protocol/client_version.h"
#include "protocol/requests.h"
#include "protocol/wait_result.h"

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

// A request's sequence number, or none when the request was refused (its packet would not
// fit its buffer) and nothing was sent.
using RequestNo = std::optional<std::int32_t>;

// What the user typed to log in, kept for the run so that every new connection logs in again.
struct SessionLogin {
    std::string user;
    std::string pass;
    std::string softtype;
};

// The life of the line, as the client keeps it.
enum class LineState {
    // No connection: none was asked for yet, or the last attempt failed and the next one waits.
    offline,
    // A socket thread is connecting.
    connecting,
    // Connected; the login of the held session has gone out and its answer is awaited.
    logging_in,
    // Connected, and logged in when a session is held: queued requests go out.
    up,
    // Connected, but the server refused the held session's login, or closed the last line
    // before answering it; it is tried again later. A connection made meanwhile sends nothing
    // before that login.
    refused,
};

// The server client. It lives on the main thread: requests are queued and handed to the
// socket thread in its idle passes; received packets arrive in batches through do_on_cmd.
// A waiting method keeps the caller's event loop alive through on_waite_event and returns
// a result that the client owns and the caller only borrows.
//
// The client alone owns the line's life (client_line.cpp): whoever asks for a connection,
// keep_line() notices a dropped or silent line, connects anew and, once a session is held,
// logs in first on every new connection; queued requests wait for that login. Nothing of it
// blocks or pumps the event loop, so it may run from any timer, also inside a modal dialog.
class TClient {
public:
    static constexpr std::size_t request_buffer_size = 1024;
    static constexpr int connect_wait_ms = 6000;
    // The keep-alive's rules: a line silent for more than this, counted in whole seconds, is
    // asked for an echo; when the echo brings nothing within echo_wait_ms, the line is given up
    // and connected anew.
    static constexpr int silence_limit_ms = 12000;
    static constexpr int echo_wait_ms = 1000;
    // After a failed attempt the next one waits this long.
    static constexpr int retry_pause_ms = 2000;
    // A refused or unanswered login of the held session is tried again after this long; after
    // each refusal in a row the wait doubles, up to login_retry_max_ms.
    static constexpr int login_retry_ms = 12000;
    static constexpr int login_retry_max_ms = 300000;
    static constexpr std::size_t result_table_limit = 200;
    static constexpr int max_city_msg_count = 5000;
    static constexpr std::size_t flow_no_refresh_batch = 50;
    // A waybill not painted again for this long has left the screen: its refresh is forgotten.
    static constexpr int flow_no_refresh_keep_ms = 15000;

    TClient();
    ~TClient();
    TClient(const TClient&) = delete;
    TClient& operator=(const TClient&) = delete;

    // Connection. connect() asks for the line when it is not up and waits, pumping the caller's
    // event loop, until the attempt has connected or failed; keep_line() then keeps it.
    bool connect();
    void set_logined(bool v);
    // The keep-alive step: call it from a timer, at the latest when line_due_ms() says; it
    // never blocks.
    void keep_line();
    // How long keep_line() has nothing to do, in ms: until the line's next deadline, 0 while
    // it watches a connection attempt or the login's answer. A line that closes meanwhile is
    // seen only when it is called.
    std::int64_t line_due_ms() const;
    // From now on every new connection logs in with these first. A new login of the user's
    // ends the waits that refusals of the last one had lengthened.
    void hold_session(SessionLogin login);
    const std::optional<SessionLogin>& session() const { return _session; }
    LineState line_state() const { return _line; }
    // Queued requests go out: connected, and logged in when a session is held.
    bool line_up() const { return _line == LineState::up; }
    // The line was asked for and is not up: requests would only wait.
    bool line_down() const { return _line_wanted && _line != LineState::up; }
    // The server's words when it refused the held session's login, or that it closed the line
    // instead of answering.
    const std::string& login_refusal() const { return _login_refusal; }
    // The server let the line fall silent, left the login unanswered or never took the
    // connection, and nothing has come from it since.
    bool server_silent() const { return _server_silent; }

    // Requests, each returning its sequence number, and their waiting twins.
    RequestNo echo();
    RequestNo login();
    WaitResult login_and_wait(int timeout);
    RequestNo add_msg(TClientMsg& msg);
    WaitResult add_msg_and_wait(TClientMsg& msg, int timeout);
    // Searches in the current city; the client fills the city, the start number and the
    // page size of 50.
    RequestNo search_msg(const SearchMsgRequest& filter);
    WaitResult search_msg_and_wait(const SearchMsgRequest& filter, int timeout);
    // Searches the logged-in station's own waybills.
    RequestNo search_msg_my(std::int32_t login_city_id, const SearchMsgRequest& filter);
    WaitResult search_msg_my_and_wait(std::int32_t login_city_id, const SearchMsgRequest& filter, int timeout);
    RequestNo get_path(const std::string& s_from, const std::string& s_to, std::int32_t max_path,
                       std::int32_t allow_same_city);
    WaitResult get_path_msg_and_wait(const std::string& s_from, const std::string& s_to, std::int32_t max_path,
                                     std::int32_t allow_same_city, int timeout);
    RequestNo data_action(const std::string& action, const std::string& p1, const std::string& p2,
                          const std::string& p3);
    WaitResult data_action_and_wait(const std::string& action, const std::string& p1, const std::string& p2,
                                    const std::string& p3, int timeout);
    RequestNo deal(std::int64_t id, std::int32_t data, const std::string& deal_param);
    WaitResult deal_wait(std::int64_t id, std::int32_t data, const std::string& deal_param, int timeout);
    RequestNo change_status(std::int64_t id, std::int32_t status);
    WaitResult change_status_and_wait(std::int64_t id, std::int32_t status, int timeout);
    RequestNo get_msg(std::int64_t id, std::int32_t option);
    WaitResult get_msg_and_wait(std::int64_t id, std::int32_t option, int timeout);
    RequestNo get_city_msg();
    WaitResult get_city_msg_and_wait(int timeout);
    RequestNo get_flow_no_refresh();

    // Further requests: search by places, application messages and JSON requests.
    RequestNo search(const SearchRequest& params);
    WaitResult search_and_wait(const SearchRequest& params, int timeout);
    RequestNo select_app_msg(const std::string& param);
    WaitResult select_app_msg_and_wait(const std::string& param, int timeout);
    RequestNo action_app_msg(const std::string& param);
    WaitResult action_app_msg_and_wait(const std::string& param, int timeout);
    RequestNo json_login();
    WaitResult json_login_and_wait(int timeout);
    RequestNo json_action(const std::string& param);
    WaitResult json_action_and_wait(const std::string& param, int timeout);

    // The result stored under a sequence number, waiting at most timeout ms for it.
    WaitResult write_for_result(int timeout, RequestNo no);
    // Takes back a request that has not gone out yet; false when it has left, or never was.
    bool withdraw(std::int32_t seq);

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
    // The version sent with every login; the build's own unless a test says otherwise.
    const std::string& sent_client_version() const { return _client_version; }
    void set_client_version(std::string v) { _client_version = std::move(v); }
    // False as soon as the socket thread has seen the line close.
    bool connected() const;
    bool logined() const { return _logined; }
    const std::string& state() const { return _state; }
    const std::string& server_ip() const { return _server_ip; }
    void set_server_ip(std::string v) { _server_ip = std::move(v); }
    std::int32_t port() const { return _port; }
    void set_port(std::int32_t v) { _port = v; }
    void set_on_waite_event(std::function<void()> e) { _on_waite_event = std::move(e); }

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
    // Builds a packet with the next sequence number and appends it to out.
    RequestNo build_packet_into(std::vector<std::uint8_t>& out, const Builder& build,
                                std::size_t buffer_size = request_buffer_size);

    // A queued request that has not been handed to a socket thread yet.
    struct QueuedRequest {
        std::int32_t seq;
        std::vector<std::uint8_t> bytes;
    };

    void start_connect();
    void retire_socket_thread();
    void reap_retired_threads();
    void on_connected();
    void on_line_lost();
    void on_line_closed();
    bool waits_silently_for_login() const;
    platform::TDateTime quiet_since() const;
    void count_login_refusal(std::string why);
    void keep_silence_rule();
    void notice_silence();
    std::int64_t login_retry_wait_ms() const;
    void send_session_login();
    void on_session_login_result(const TCMD_Result& r);
    void note_dropped(std::int32_t seq, WaitFailure why);
    void drop_queue(WaitFailure why);
    WaitFailure withdrawn_because() const;
    void wake_socket_thread();
    void do_on_send(TSocketThread& thread);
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
    std::vector<std::int64_t> next_flow_no_refresh_ids();
    static bool load_msg_packet(std::span<const std::uint8_t> packet, TClientMsg& msg);

    void apply_msg_path(TClientMsg& msg, const std::string& names, const std::vector<std::string>& stations,
                        const std::vector<std::int32_t>& codes);
    void file_city_msg(std::unique_ptr<TClientMsg> msg);
    void add_city_msg(std::unique_ptr<TClientMsg> msg);
    void evict_oldest_city_msg();
    void remove_city_msg(std::int64_t id);
    TClientMsg* city_copy(std::int64_t id) const;
    // The feed's copy of a waybill and the one that the feed read anew holds.
    std::vector<TClientMsg*> city_copies(std::int64_t id) const;

    std::unique_ptr<TSocketThread> _socket_thread;
    // Threads of given-up connections, left to end by themselves; a packet they still hand over
    // is dispatched, but they take no requests.
    std::vector<std::unique_ptr<TSocketThread>> _retired;
    LineState _line = LineState::offline;
    // Someone asked for the line: from then on it is kept.
    bool _line_wanted = false;
    platform::TDateTime _echo_time = 0;
    bool _echo_pending = false;
    std::optional<SessionLogin> _session;
    RequestNo _session_login_no;
    platform::TDateTime _session_login_time = 0;
    std::string _login_refusal;
    // Refusals of the held session's login since it was last accepted; a line closed while the
    // login awaited its answer counts as one.
    int _login_refusals = 0;
    // When the current connection's first login went out; none before it.
    std::optional<platform::TDateTime> _line_login_time;
    bool _server_silent = false;
    // The last packet's time when keep_line() last looked: a newer one ends the silence.
    platform::TDateTime _recive_seen = 0;
    // Requests withdrawn unsent while nobody waited for them yet, with the reason the wait gets.
    std::unordered_map<std::int32_t, WaitFailure> _dropped;
    std::int32_t _city_id = 0;
    std::int32_t _xian_id = 0;
    std::string _user;
    std::string _pass;
    std::string _softtype;
    std::string _client_version{client_version};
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
    std::deque<QueuedRequest> _ms_send;
    // The line's own packets (the session's login, the echo), which go out ahead of the queue
    // and also before the login has been accepted.
    std::vector<std::uint8_t> _line_send;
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
    // A waybill waiting for its refresh: when it was last painted, and in which refresh it was
    // last asked for (0: not yet).
    struct RefreshEntry {
        platform::TDateTime painted = 0;
        std::uint64_t asked_in = 0;
    };
    std::unordered_map<std::int64_t, RefreshEntry> _flow_no_refresh_dict;
    std::uint64_t _flow_no_refresh_round = 0;
    std::array<std::int64_t, 400> _flow_no_refresh_data{};
    platform::StringList _user_info;
    platform::TDateTime _last_receive_time;
    platform::TDateTime _last_send_time;
    std::string _data_action;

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
    // The most waybills one answer keeps: many pages of the 50 a search asks for.
    static constexpr std::size_t search_answer_limit = 500;

    // Moves the answer to search request no to a screen; none until the answer is complete.
    // The search index keeps reaching the waybills while a screen holds them, so status
    // refreshes and local updates still find them; it never keeps one alive.
    std::optional<SearchAnswer> take_search_answer(std::int32_t no);
    // The waybills of the answer being received.
    const SearchList& client_msg_search() const { return _client_msg_search; }
    void clear_client_msg_search();
    // How often the feed read anew after a login turned out to be another one than the feed
    // shown: a restarted server numbers its waybills anew and holds other ones, so what was
    // asked of the old one is stale.
    std::int32_t city_feed_restarts() const { return _city_feed_restarts; }
    // How often the feed read anew after a login took the place of the feed shown.
    std::int32_t city_feed_reloads() const { return _city_feed_reloads; }

private:
    void begin_search_answer();
    void file_search_msg(std::unique_ptr<TClientMsg> msg);
    void end_search_answer(const TCMD_Result& result);
    // The index lets go of the waybills that no screen holds any more.
    void forget_unheld_search_copies();
    void end_city_load(std::int32_t seq, std::int64_t count);
    void restart_city_feed();
    void reload_city_feed();
    void file_reloaded_msg(std::unique_ptr<TClientMsg> msg, bool listed);
    void end_reload_load(std::int32_t seq, bool reached_end);
    void note_other_feed(const TClientMsg& msg, const TClientMsg* held);
    void remove_reloaded_msg(std::int64_t id);
    void take_reloaded_feed();
    // Every screen's copy of a waybill: a waybill shown by two search frames has two.
    std::vector<TClientMsg*> search_copies(std::int64_t id) const;

    SearchList _client_msg_search;
    // The keys of the answer being received: a repeated key in one answer is dropped.
    std::unordered_set<std::int32_t> _client_msg_search_keys;
    std::unordered_map<std::int32_t, std::vector<std::weak_ptr<TClientMsg>>> _client_msg_search_dict;
    std::map<std::int32_t, SearchAnswer> _search_answers;
    std::int32_t _city_feed_restarts = 0;
    std::int32_t _city_feed_reloads = 0;

    // The feed read anew after a login, while the feed shown stays as it was
    // (client_feed_reload.cpp).
    struct FeedReload {
        // The number of the reload's first load, none until it is asked. It asks past the feed
        // shown, for the waybills that came meanwhile; the loads asked after it read the feed
        // from its start.
        std::optional<std::int32_t> tail_no;
        // Where the next load starts: the highest flow number that a load of the reload listed.
        std::int32_t asked_flow_no_max = -1;
        // The flow numbers that the feed shown spanned when the reload began.
        std::int32_t held_first = 0;
        std::int32_t held_last = -1;
        // The server's feed as read so far, by flow number, at most max_city_msg_count waybills.
        std::multimap<std::int32_t, std::unique_ptr<TClientMsg>> msgs;
        std::unordered_map<std::int64_t, TClientMsg*> dict;
        // The waybills that the load being received added to msgs.
        std::vector<std::int64_t> load_ids;
        bool other_feed = false;
    };
    std::optional<FeedReload> _feed_reload;
    // The highest flow number of the city list being received; -1 for an empty one.
    std::int32_t _city_list_flow_no_max = -1;
};

} // namespace protocol
