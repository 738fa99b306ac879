/*
 * Trims blanks from typed text and reads whole numbers, falling back on 0.
 */
#include "ui/common/typed_text.h"

#include "platform/whole_number.h"

namespace ui {

QString trim_blanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code point up to 0x20 counts as blank, control characters and space alike, so "\t
    // 12\n" trims to "12". Unicode spaces above that, such as the ideographic space, stay.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::string trimmed_utf8(const QString& text)
{
    return trim_blanks(text).toStdString();
}

int whole_number_or_0(const QString& text)
{
    // Text that does not read as a whole number gives 0.
    return platform::whole_number<int>(text.toStdString()).value_or(0);
}

} // namespace ui
