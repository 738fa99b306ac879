#pragma once

#include "ui/common/typed_input.h"
#include "ui/station/frm_record_list.h"

#include <QStringList>

#include <array>
#include <vector>

class QComboBox;
class QLineEdit;

namespace ui {

// Operators and drivers are records of one shape: key, user id, phone, name, sex, age,
// address (an operator's password follows).
struct PersonInputs {
    QLineEdit* key;
    QLineEdit* name;
    QLineEdit* age;
    QComboBox* sex;
    QLineEdit* phone;
    QLineEdit* address;
};

// The record's first seven fields from the dialog, trimmed.
QStringList person_fields(const PersonInputs& in, int user_id);
// The dialog's typed values for the input check; key_name names the key field.
std::vector<TypedField> person_typed(const PersonInputs& in, const QString& key_name);
// Fills the dialog from a listed row (key, name, age, sex, phone, address) and locks the key.
void fill_person(const PersonInputs& in, const QStringList& cells);

// The list columns: key, name, age, sex, phone, address, with these widths.
std::vector<RecordListLayout::Column> person_columns(const QString& key_title, std::array<int, 6> widths);

} // namespace ui
