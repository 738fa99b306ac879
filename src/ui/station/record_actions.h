#pragma once

#include "protocol/wait_result.h"

#include <QString>

#include <optional>

namespace datamodule {
class TDM;
}

namespace ui {

// What one data action of the record dialogs brought: the server's text, or why none came.
struct ActionReply {
    // The data-action text; none when no answer came.
    std::optional<QString> text;
    protocol::WaitFailure failure = protocol::WaitFailure::none;

    // The request went out and its answer was lost: the server may have carried it out.
    bool outcome_unknown() const { return failure == protocol::WaitFailure::no_answer; }
    // What the user is told when no answer came, e.g. "删除失败（网络连接中断，未能发送）" for "删除".
    QString failure_report(const QString& what) const;
};

// The server's data actions as the record dialogs use them: a blocking call of up to 5 s.
class RecordActions {
public:
    explicit RecordActions(datamodule::TDM& dm)
        : dm_(dm)
    {
    }

    // The User_id of the logged-in user, as the server sent it.
    QString user_id_text() const;
    // The same read as a decimal number (0 when it is none).
    int user_id() const;

    ActionReply call(const QString& action, const QString& p1, const QString& p2 = {});
    // Whether the request fits one packet; a record too long for it is never sent.
    static bool fits(const QString& action, const QString& p1, const QString& p2 = {});

private:
    datamodule::TDM& dm_;
};

} // namespace ui
