#include "ui/update/http_get.h"

#include <QEventLoop>

#include <thread>

namespace ui {
namespace {

// Hands each stage of the fetch to the caller's thread as a queued call on `relay`; those
// still queued when the relay goes are dropped with it.
class RelayedProgress : public update::HttpProgress {
public:
    RelayedProgress(update::HttpProgress& progress, QObject& relay)
        : progress_(progress)
        , relay_(relay)
    {
    }
    void OnIdStatus(update::HttpStatus status) override
    {
        relay([status](update::HttpProgress& p) { p.OnIdStatus(status); });
    }
    void OnIdWorkBegin(std::int64_t expected) override
    {
        relay([expected](update::HttpProgress& p) { p.OnIdWorkBegin(expected); });
    }
    void OnIdWork(std::int64_t count) override
    {
        relay([count](update::HttpProgress& p) { p.OnIdWork(count); });
    }

private:
    template <typename Report> void relay(Report report)
    {
        QMetaObject::invokeMethod(
            &relay_, [p = &progress_, report] { report(*p); }, Qt::QueuedConnection);
    }

    update::HttpProgress& progress_;
    QObject& relay_;
};

} // namespace

std::optional<std::string> http_get(const std::string& url, const update::HttpLimits& limits,
                                    update::HttpProgress* progress, const std::atomic<bool>* cancel)
{
    QEventLoop loop;
    QObject relay;
    std::optional<RelayedProgress> relayed;
    if (progress)
        relayed.emplace(*progress, relay);
    // The caller's loop ended before the fetch did (the program is told to end, say): no one
    // waits for the body any more.
    std::atomic<bool> abandoned = false;
    const auto stop = [&] { return (cancel && cancel->load()) || abandoned.load(); };
    std::optional<std::string> body;
    std::thread worker([&] {
        body = update::http_fetch(url, limits, relayed ? &*relayed : nullptr, stop);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    abandoned = true;
    worker.join();
    return body;
}

} // namespace ui
