/*
 * Checks typed values before they are sent and tells the user about the first bad one.
 * typed_refusal walks the fields in order and stops at the first fault. refuse_typed passes that
 * fault to refuse_input, which shows a box titled with the application's display name and then
 * moves the focus to the field.
 */
#include "ui/common/typed_input.h"

#include "platform/ansi.h"
#include "platform/whole_number.h"
#include "ui/common/message_box.h"

#include <QGuiApplication>
#include <QWidget>

#include <cmath>

namespace ui {
namespace {

// A character fits when converting it to the code page and back yields the same UTF-8. A character
// the code page cannot hold comes back changed.
bool fits_code_page(const QString& text)
{
    const std::string utf8 = text.toStdString();
    return platform::ansi_to_utf8(platform::utf8_to_ansi(utf8)) == utf8;
}

// The first character that GBK cannot hold, a surrogate pair taken whole; none when all fit.
std::optional<QString> first_unsendable(const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate followed by a low one is tested as one character, so an emoji is
        // reported whole rather than as half a pair. A lone surrogate is tested alone.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (!fits_code_page(character))
            return character;
        i += character.size();
    }
    return std::nullopt;
}

bool has_separator(const QString& text)
{
    return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool is_whole_number(const QString& text)
{
    // A value that does not read as a whole number, or reads as below zero, falls to -1 or lower
    // and fails.
    return text.isEmpty() || platform::whole_number<std::int32_t>(text.toStdString()).value_or(-1) >= 0;
}

bool is_amount(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // isfinite keeps out infinities and NaN that the conversion could accept as numbers.
    return text.isEmpty() || (ok && std::isfinite(v) && v >= 0);
}

std::optional<QString> fault(const TypedField& f)
{
    // The checks run in this order, and only the first that fails is reported for the field.
    if (has_separator(f.text))
        return f.name + QStringLiteral("不能包含制表符或换行！");
    if (const auto character = first_unsendable(f.text))
        return f.name + QStringLiteral("中有无法发送的字符“") + *character + QStringLiteral("”，请删去后再试！");
    if (f.kind == Typed::whole_number && !is_whole_number(f.text))
        return f.name + QStringLiteral("请填写整数！");
    if (f.kind == Typed::amount && !is_amount(f.text))
        return f.name + QStringLiteral("请填写数字！");
    return std::nullopt;
}

} // namespace

std::optional<TypedRefusal> typed_refusal(const std::vector<TypedField>& fields)
{
    for (const auto& f : fields)
        if (auto text = fault(f))
            return TypedRefusal{*text, f.field};
    return std::nullopt;
}

bool refuse_typed(const std::vector<TypedField>& fields)
{
    const auto refusal = typed_refusal(fields);
    if (!refusal)
        return false;
    refuse_input(refusal->text, refusal->field);
    return true;
}

void refuse_input(const QString& text, QWidget* field)
{
    msg_box(QGuiApplication::applicationDisplayName(), text, mb::ok);
    if (field)
        field->setFocus();
}

} // namespace ui
