#pragma once

#include "ui/station/data_action_reply.h"

#include <QString>

namespace datamodule {
class TDM;
}

namespace ui {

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

private:
    datamodule::TDM& dm_;
};

} // namespace ui
