#include "ui/main/keep_alive.h"

#include "protocol/client.h"

#include <QLabel>
#include <QTimer>

namespace ui {

KeepAlive::KeepAlive(protocol::TClient& client, QLabel& status, QObject* parent)
    : QObject(parent)
    , client_(client)
    , status_(status)
    , timer_(new QTimer(this))
{
    timer_->setInterval(interval_ms);
    connect(timer_, &QTimer::timeout, this, &KeepAlive::check);
}

void KeepAlive::start()
{
    timer_->start();
}

void KeepAlive::stop()
{
    timer_->stop();
}

void KeepAlive::check()
{
    client_.keep_line();
    const QString text = status_text();
    if (status_.text() != text)
        status_.setText(text);
}

QString KeepAlive::status_text() const
{
    switch (client_.line_state()) {
    case protocol::LineState::up: return {};
    case protocol::LineState::offline:
    case protocol::LineState::connecting: return QStringLiteral("网络连接中断，正在重新连接……");
    case protocol::LineState::logging_in: return QStringLiteral("正在重新登录……");
    case protocol::LineState::refused:
        return QStringLiteral("重新登录被拒绝：") + QString::fromStdString(client_.login_refusal());
    }
    return {};
}

} // namespace ui
