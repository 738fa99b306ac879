#pragma once

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace ui {

// What a typed value must be to go to the server as the user typed it. Text travels in GBK,
// and the server's records part fields with TAB and lines with CR and LF: a character outside
// GBK would arrive as "?", a separator would split the record. A number must read as one, or
// it would be sent as 0. An empty number passes: it stands for 0.
enum class Typed { text, whole_number, amount };

struct TypedField {
    QWidget* field = nullptr; // where the cursor goes when the value is refused; may be none
    QString name;             // the field as the screen names it
    QString text;             // the value as it would be sent, trimmed
    Typed kind = Typed::text;
};

struct TypedRefusal {
    QString text;
    QWidget* field = nullptr;
};

// The first field whose value cannot be sent as typed, with what the user is told; none when
// every value can.
std::optional<TypedRefusal> typed_refusal(const std::vector<TypedField>& fields);

// Tells the user about the first such field and puts the cursor there; true when a value was
// refused, and then nothing must be sent.
bool refuse_typed(const std::vector<TypedField>& fields);

// Tells the user what is missing or wrong and puts the cursor where it must be fixed, when
// there is such a place.
void refuse_input(const QString& text, QWidget* field);

} // namespace ui
