/*
 * Keeps the client's line alive and shows its state. Each check() asks the client to keep the line
 * and copies the line's state into the status label. It then re-arms the single-shot timer
 * stand_in_ for the line's next deadline plus stand_in_delay_ms. An outside caller or the timer's
 * own timeout runs check(), and each run pushes the timer back.
 */
#include "ui/main/keep_alive.h"

#include "protocol/client.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace ui {
namespace {

// The stand-in's own pace while the line's deadline is near or past, and at the longest.
constexpr std::int64_t least_wait_ms = 50;
// For example, a deadline already past (0) waits 50 + 500 = 550 ms, and one 3000 ms away waits
// 1000 + 500 = 1500 ms.
constexpr std::int64_t longest_wait_ms = 1000;

} // namespace

KeepAlive::KeepAlive(protocol::TClient& client, QLabel& status, QObject* parent)
    : QObject(parent)
    , client_(client)
    , status_(status)
    , stand_in_(new QTimer(this))
{
    // Each timeout fires once; check() then decides how long the next wait is.
    stand_in_->setSingleShot(true);
    connect(stand_in_, &QTimer::timeout, this, &KeepAlive::check);
}

void KeepAlive::start()
{
    // The first step runs at once, and that step also arms the timer.
    check();
}

void KeepAlive::stop()
{
    stand_in_->stop();
}

void KeepAlive::check()
{
    client_.keep_line();
    const QString text = status_text();
    // The label is set only on a change, so an unchanged state costs no repaint.
    if (status_.text() != text)
        status_.setText(text);
    const std::int64_t wait = std::clamp(due_ms(), least_wait_ms, longest_wait_ms) + stand_in_delay_ms;
    // QTimer::start restarts a running timer, so this replaces any timeout armed earlier.
    stand_in_->start(static_cast<int>(wait));
}

std::int64_t KeepAlive::due_ms() const
{
    return client_.line_due_ms();
}

QString KeepAlive::status_text() const
{
    switch (client_.line_state()) {
    case protocol::LineState::up: return {};
    case protocol::LineState::refused:
        return QStringLiteral("重新登录被拒绝：") + QString::fromStdString(client_.login_refusal());
    case protocol::LineState::offline:
    case protocol::LineState::connecting:
    case protocol::LineState::logging_in: break;
    }
    // An unanswering server is reported before a login in progress.
    if (client_.server_silent())
        return QStringLiteral("服务器没有响应，正在重新连接……");
    if (client_.line_state() == protocol::LineState::logging_in)
        return QStringLiteral("正在重新登录……");
    return QStringLiteral("网络连接中断，正在重新连接……");
}

} // namespace ui
