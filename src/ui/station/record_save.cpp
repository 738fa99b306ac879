#include "ui/station/record_save.h"

#include "ui/common/actions_off.h"
#include "ui/common/message_box.h"
#include "ui/station/data_action_reply.h"
#include "ui/station/record_line.h"

#include <QGuiApplication>

namespace ui {
namespace {

void plain_box(const QString& text)
{
    msg_box(QGuiApplication::applicationDisplayName(), text, mb::ok);
}

} // namespace

bool save_record(QWidget& dialog, datamodule::TDM& dm, const QString& action, const QStringList& fields,
                 const QString& old_key)
{
    const QString line = join_record(fields);
    // The size check comes first, so a record too long for one request is never sent and the
    // dialog keeps the user's entries.
    if (!data_action_fits(action, line, old_key)) {
        plain_box(QStringLiteral("输入的内容太长，请缩短后再保存！"));
        return false;
    }
    // Keeps the dialog's buttons off during the blocking call, until this function returns.
    const ActionsOff off(dialog);
    const ActionReply reply = data_action(dm, action, line, old_key);
    if (!reply.text) {
        plain_box(reply.change_report(QStringLiteral("保存")));
        // With no answer, outcome_unknown decides whether the dialog closes as if saved.
        return reply.outcome_unknown();
    }
    plain_box(*reply.text);
    // The server's own text decides success: true only when it contains 成功.
    return reply.text->contains(QStringLiteral("成功"));
}

} // namespace ui
