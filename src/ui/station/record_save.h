#pragma once

#include <QString>
#include <QStringList>

namespace ui {

class RecordActions;

// Saves one record whose typed values have passed the input check: refuses a record too
// long for one request (nothing is sent then), otherwise sends it and shows the server's
// answer. True when the answer reports success.
bool save_record(RecordActions& actions, const QString& action, const QStringList& fields, const QString& old_key);

} // namespace ui
