#include "ui/update/http_get.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <memory>

namespace ui {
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

template <typename F>
void resolve(void* handle, F& f, const char* name)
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

// More than any program file; a server that sends more is not sending one.
constexpr std::size_t max_body = std::size_t{256} << 20;

struct Transfer {
    HttpProgress* progress = nullptr;
    std::string body;
    bool work_begun = false;
};

std::size_t on_data(char* data, std::size_t, std::size_t size, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->body.size() + size > max_body)
        return 0;
    t->body.append(data, size);
    return size;
}

// Called once the name is resolved, to make the socket the connection goes through.
curl_socket_t on_open_socket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->progress)
        t->progress->OnIdStatus(HttpStatus::connecting);
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int on_connected(void* user, char*, char*, int, int)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->progress)
        t->progress->OnIdStatus(HttpStatus::connected);
    return CURL_PREREQFUNC_OK;
}

int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (!t->work_begun && (total > 0 || now > 0)) {
        t->work_begun = true;
        t->progress->OnIdWorkBegin(total);
    }
    if (t->work_begun)
        t->progress->OnIdWork(now);
    return 0;
}

void set_up(const CurlLibrary& lib, CURL* curl, const std::string& url, Transfer& t)
{
    const auto set = lib.easy_setopt;
    set(curl, CURLOPT_URL, url.c_str());
    set(curl, CURLOPT_USERAGENT, update_user_agent);
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_NOSIGNAL, 1L);
    set(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that stalls for a minute is given up rather than blocking the program for ever.
    set(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    set(curl, CURLOPT_WRITEFUNCTION, on_data);
    set(curl, CURLOPT_WRITEDATA, &t);
    set(curl, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    set(curl, CURLOPT_OPENSOCKETDATA, &t);
    set(curl, CURLOPT_PREREQFUNCTION, on_connected);
    set(curl, CURLOPT_PREREQDATA, &t);
    if (t.progress) {
        set(curl, CURLOPT_NOPROGRESS, 0L);
        set(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
        set(curl, CURLOPT_XFERINFODATA, &t);
    }
}

} // namespace

std::optional<std::string> http_get(const std::string& url, HttpProgress* progress)
{
    const CurlLibrary* lib = curl_library();
    if (!lib)
        return std::nullopt;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib->easy_init(), lib->easy_cleanup);
    if (!curl)
        return std::nullopt;
    Transfer t;
    t.progress = progress;
    set_up(*lib, curl.get(), url, t);
    if (progress)
        progress->OnIdStatus(HttpStatus::resolving);
    if (lib->easy_perform(curl.get()) != CURLE_OK)
        return std::nullopt;
    long status = 0;
    lib->easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return std::nullopt;
    return std::move(t.body);
}

} // namespace ui
