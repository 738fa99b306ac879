#pragma once

#include "protocol/wait_result.h"

#include <QString>

#include <optional>

namespace datamodule {
class TDM;
}

namespace ui {

// What one data action of the station dialogs brought: the server's text, or why none came.
struct ActionReply {
    // The data-action text; none when no answer came.
    std::optional<QString> text;
    protocol::WaitFailure failure = protocol::WaitFailure::none;

    // The request went out and its answer was lost: the server may have carried it out.
    bool outcome_unknown() const { return failure == protocol::WaitFailure::no_answer; }
    // What the user is told when a read got no answer, e.g. "读取失败（网络连接中断，未能发送）"
    // for "读取".
    QString failure_report(const QString& what) const;
    // The same for a change, whose outcome is unknown when its answer was lost, e.g.
    // "删除结果未知（服务器没有及时回答）" for "删除".
    QString change_report(const QString& what) const;
};

// Sends a data action and waits up to the request time-out for its answer.
ActionReply data_action(datamodule::TDM& dm, const QString& action, const QString& p1, const QString& p2 = {},
                        const QString& p3 = {});

// Whether the request fits one packet; one that does not is never sent.
bool data_action_fits(const QString& action, const QString& p1, const QString& p2 = {}, const QString& p3 = {});

} // namespace ui
