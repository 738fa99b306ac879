#include "update/http_fetch.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace update {
namespace {

// The transfer library and the dozen libraries it pulls in would cost every start of the
// program a noticeable share of its time, for a download that happens seldom; it is loaded
// at the first download instead.
struct CurlLibrary {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;

    bool loaded() const
    {
        return global_init && easy_init && easy_setopt && easy_perform && easy_getinfo && easy_cleanup;
    }
};

template <typename F> void resolve(void* handle, F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(handle, name));
}

// None when the library cannot be loaded; then every download fails.
const CurlLibrary* curl_library()
{
    static const CurlLibrary* const library = []() -> const CurlLibrary* {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        static CurlLibrary lib;
        resolve(handle, lib.global_init, "curl_global_init");
        resolve(handle, lib.easy_init, "curl_easy_init");
        resolve(handle, lib.easy_setopt, "curl_easy_setopt");
        resolve(handle, lib.easy_perform, "curl_easy_perform");
        resolve(handle, lib.easy_getinfo, "curl_easy_getinfo");
        resolve(handle, lib.easy_cleanup, "curl_easy_cleanup");
        if (!lib.loaded() || lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &lib;
    }();
    return library;
}

constexpr curl_off_t mib = curl_off_t{1} << 20;

using Clock = std::chrono::steady_clock;

// The time a body of `bytes` may take, counting every MiB begun.
std::chrono::milliseconds allowance(const HttpLimits& limits, curl_off_t bytes)
{
    return limits.time_floor + limits.time_per_mib * ((std::max<curl_off_t>(bytes, 0) + mib - 1) / mib);
}

// One fetch as the transfer library's callbacks see it.
struct Transfer {
    HttpLimits limits;
    HttpProgress* progress = nullptr;
    const std::function<bool()>* stop = nullptr;
    Clock::time_point start;
    std::string body;
    bool work_begun = false;
    curl_off_t reported = -1;
    // The span the minimum rate is being measured over: its start and the bytes in by then. The
    // first starts once the connection is up: the name lookup and the connection bring no bytes,
    // and a slow one is no slow line.
    std::optional<Clock::time_point> span_start;
    curl_off_t span_bytes = 0;
    bool too_slow = false;
    CURLcode result = CURLE_OK;
    long status = 0;

    template <typename Report> void report(Report report)
    {
        if (progress)
            report(*progress);
    }

    bool stopped() const { return *stop && (*stop)(); }

    Clock::time_point now() const { return limits.clock ? limits.clock() : Clock::now(); }
};

// True once a whole span has passed that brought less than the minimum rate; each span that
// brought enough starts the next.
bool falls_behind(Transfer& t, curl_off_t now_bytes)
{
    if (!t.span_start)
        return false;
    const auto now = t.now();
    if (now - *t.span_start < t.limits.slow_span)
        return false;
    const auto wanted = curl_off_t(t.limits.min_rate) * t.limits.slow_span.count() / 1000;
    if (now_bytes - t.span_bytes < wanted)
        return true;
    t.span_start = now;
    t.span_bytes = now_bytes;
    return false;
}

std::size_t on_data(char* data, std::size_t, std::size_t size, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->body.size() + size > t->limits.max_body)
        return 0;
    t->body.append(data, size);
    return size;
}

// Called once the name is resolved, to make the socket the connection goes through.
curl_socket_t on_open_socket(void* user, curlsocktype, curl_sockaddr* address)
{
    static_cast<Transfer*>(user)->report([](HttpProgress& p) { p.OnIdStatus(HttpStatus::connecting); });
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int on_connected(void* user, char*, char*, int, int)
{
    auto* t = static_cast<Transfer*>(user);
    t->span_start = t->now();
    t->report([](HttpProgress& p) { p.OnIdStatus(HttpStatus::connected); });
    return CURL_PREREQFUNC_OK;
}

// Called often while data flows and about once a second while it does not: the place where a
// stop, a passed time limit or a line too slow ends the transfer.
int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->stopped() || t->now() - t->start > allowance(t->limits, std::max(total, now)))
        return 1;
    if (falls_behind(*t, now)) {
        t->too_slow = true;
        return 1;
    }
    if (!t->work_begun && (total > 0 || now > 0)) {
        t->work_begun = true;
        t->report([total](HttpProgress& p) { p.OnIdWorkBegin(total); });
    }
    if (t->work_begun && now != t->reported) {
        t->reported = now;
        t->report([now](HttpProgress& p) { p.OnIdWork(now); });
    }
    return 0;
}

void set_up(const CurlLibrary& lib, CURL* curl, const std::string& url, Transfer& t)
{
    const auto set = lib.easy_setopt;
    set(curl, CURLOPT_URL, url.c_str());
    set(curl, CURLOPT_USERAGENT, update_user_agent);
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_NOSIGNAL, 1L);
    // The most any body within the limit may take; the progress callback holds a smaller
    // body to its own share.
    set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(allowance(t.limits, curl_off_t(t.limits.max_body)).count()));
    set(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.limits.max_body));
    set(curl, CURLOPT_WRITEFUNCTION, on_data);
    set(curl, CURLOPT_WRITEDATA, &t);
    set(curl, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    set(curl, CURLOPT_OPENSOCKETDATA, &t);
    set(curl, CURLOPT_PREREQFUNCTION, on_connected);
    set(curl, CURLOPT_PREREQDATA, &t);
    set(curl, CURLOPT_NOPROGRESS, 0L);
    set(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    set(curl, CURLOPT_XFERINFODATA, &t);
}

void perform(const CurlLibrary& lib, const std::string& url, Transfer& t)
{
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib.easy_init(), lib.easy_cleanup);
    if (!curl) {
        t.result = CURLE_FAILED_INIT;
        return;
    }
    set_up(lib, curl.get(), url, t);
    t.result = lib.easy_perform(curl.get());
    lib.easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &t.status);
}

} // namespace

std::optional<std::string> http_fetch(const std::string& url, const HttpLimits& limits, HttpProgress* progress,
                                      const std::function<bool()>& stop)
{
    const CurlLibrary* lib = curl_library();
    if (!lib)
        return std::nullopt;
    Transfer t;
    t.limits = limits;
    t.progress = progress;
    t.stop = &stop;
    t.start = t.now();
    t.report([](HttpProgress& p) { p.OnIdStatus(HttpStatus::resolving); });
    perform(*lib, url, t);
    if (t.too_slow)
        t.report([](HttpProgress& p) { p.OnIdStatus(HttpStatus::too_slow); });
    if (t.result != CURLE_OK || t.status < 200 || t.status > 299)
        return std::nullopt;
    return std::move(t.body);
}

} // namespace update
