#pragma once

#include <QObject>

#include <cstdint>

class QLabel;
class QTimer;

namespace protocol {
class TClient;
}

namespace ui {

// Keeps the client's line, stepped by the main window's tick, and says in the window's status
// bar when the line is down, the server does not answer or the new login was refused. The tick
// may be held by a wait or a dialog inside it, and the line must still be kept: a timer of its
// own stands in then. Every step puts that timer off until a while after the line's next
// deadline, so while the tick runs, the stand-in never wakes the program.
class KeepAlive : public QObject {
    Q_OBJECT

public:
    // How much later than the tick the stand-in comes.
    static constexpr int stand_in_delay_ms = 500;

    KeepAlive(protocol::TClient& client, QLabel& status, QObject* parent = nullptr);

    void start();
    void stop();
    // One step: keeps the line and shows its state.
    void check();
    // How long the line needs no step, in ms.
    std::int64_t due_ms() const;

private:
    QString status_text() const;

    protocol::TClient& client_;
    QLabel& status_;
    QTimer* stand_in_;
};

} // namespace ui
