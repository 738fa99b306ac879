#pragma once

#include <QObject>

class QLabel;
class QTimer;

namespace protocol {
class TClient;
}

namespace ui {

// Drives the client's keep-alive from a timer of its own, apart from the main window's tick:
// the tick may be held by a wait or a dialog, the line must still be kept. Says in the
// window's status bar when the line is down or the new login was refused.
class KeepAlive : public QObject {
    Q_OBJECT

public:
    static constexpr int interval_ms = 50;

    KeepAlive(protocol::TClient& client, QLabel& status, QObject* parent = nullptr);

    void start();
    void stop();
    // One step, as the timer runs it.
    void check();

private:
    QString status_text() const;

    protocol::TClient& client_;
    QLabel& status_;
    QTimer* timer_;
};

} // namespace ui
