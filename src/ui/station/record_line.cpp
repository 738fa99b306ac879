/*
 * Splits and joins record lines by going through UTF-8 to the protocol's record functions and back
 * to Qt strings.
 */
#include "ui/station/record_line.h"

#include "platform/text_split.h"
#include "protocol/record_fields.h"
#include "ui/common/utf8_text.h"

namespace ui {

RecordLine::RecordLine(const QString& line)
    : fields_(to_qstrings(protocol::record_fields(to_utf8(line))))
{
}

QString RecordLine::field(int index) const
{
    // QStringList::value gives an empty text for any index out of range, -1 included, which is how
    // a column with field -1 stays empty.
    return fields_.value(index);
}

QString join_record(const QStringList& fields)
{
    return to_qstring(protocol::join_record(to_utf8(fields)));
}

QStringList reply_lines(const QString& reply)
{
    return to_qstrings(platform::split_lines(to_utf8(reply)));
}

} // namespace ui
