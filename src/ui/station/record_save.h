#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace datamodule {
class TDM;
}

namespace ui {

// Saves one record whose typed values have passed the input check: refuses a record too
// long for one request (nothing is sent then), otherwise sends it and shows the server's
// answer, or why none came. True when the answer reports success, and also when the record
// went out and its answer was lost: it may be saved, so the dialog closes (a second try could
// add it twice) and the list is read again to show what the server holds. A save that never
// left keeps the dialog open with the user's entries. The dialog's buttons are off meanwhile.
bool save_record(QWidget& dialog, datamodule::TDM& dm, const QString& action, const QStringList& fields,
                 const QString& old_key);

} // namespace ui
