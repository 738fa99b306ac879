#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

class RecordActions;

// Saves one record: refuses typed text that would break the record line or overflow the
// request (nothing is sent then), otherwise sends it and shows the server's answer. True
// when the answer reports success.
bool save_record(RecordActions& actions, const QString& action, const QStringList& fields, const QString& old_key);

// Tells the user what is missing or wrong and puts the cursor where it must be fixed.
void refuse_input(const QString& text, QWidget* field);

} // namespace ui
