#include "ui/update/http_get.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <memory>
#include <mutex>

namespace ui {
namespace {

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

void set_up(CURL* curl, const std::string& url, Transfer& t)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, update_user_agent);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that stalls for a minute is given up rather than blocking the program for ever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, on_connected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &t);
    if (t.progress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    }
}

} // namespace

std::optional<std::string> http_get(const std::string& url, HttpProgress* progress)
{
    static std::once_flag global_init;
    std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return std::nullopt;
    Transfer t;
    t.progress = progress;
    set_up(curl.get(), url, t);
    if (progress)
        progress->OnIdStatus(HttpStatus::resolving);
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return std::nullopt;
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return std::nullopt;
    return std::move(t.body);
}

} // namespace ui
