/*
 * Turns the person edit dialog's inputs into record fields and into typed values for the input
 * check, fills the dialog back from a listed row, and gives the list columns. The column field
 * numbers and person_fields's order both follow the record layout: key, user id, phone, name, sex,
 * age, address.
 */
#include "ui/station/person_record.h"

#include "ui/common/typed_text.h"

#include <QComboBox>
#include <QLineEdit>

namespace ui {

QStringList person_fields(const PersonInputs& in, int user_id)
{
    // The age goes out as the number whole_number_or_0 reads from the trimmed text, not as typed;
    // the user id sits second, between key and phone.
    return {trim_blanks(in.key->text()),        QString::number(user_id),
            trim_blanks(in.phone->text()),      trim_blanks(in.name->text()),
            trim_blanks(in.sex->currentText()), QString::number(whole_number_or_0(trim_blanks(in.age->text()))),
            trim_blanks(in.address->text())};
}

std::vector<TypedField> person_typed(const PersonInputs& in, const QString& key_name)
{
    return {{in.key, key_name, trim_blanks(in.key->text())},
            {in.name, QStringLiteral("姓名"), trim_blanks(in.name->text())},
            {in.age, QStringLiteral("年龄"), trim_blanks(in.age->text()), Typed::whole_number},
            {in.sex, QStringLiteral("性别"), trim_blanks(in.sex->currentText())},
            {in.phone, QStringLiteral("电话"), trim_blanks(in.phone->text())},
            {in.address, QStringLiteral("住址"), trim_blanks(in.address->text())}};
}

void fill_person(const PersonInputs& in, const QStringList& cells)
{
    in.key->setText(cells.value(0));
    in.name->setText(cells.value(1));
    in.age->setText(cells.value(2));
    in.sex->setCurrentText(cells.value(3));
    in.phone->setText(cells.value(4));
    in.address->setText(cells.value(5));
    // cells come in person_columns's order, and value() gives an empty text for a missing cell.
    // The key cannot be changed while the record is edited.
    in.key->setEnabled(false);
}

std::vector<RecordListLayout::Column> person_columns(const QString& key_title, std::array<int, 6> widths)
{
    // Each column's third value is the record field it shows: name is field 3, age 5, sex 4, phone
    // 2, address 6; field 1, the user id, is never listed.
    return {{key_title, widths[0], 0},
            {QStringLiteral("姓名"), widths[1], 3},
            {QStringLiteral("年龄"), widths[2], 5},
            {QStringLiteral("性别"), widths[3], 4},
            {QStringLiteral("电话"), widths[4], 2},
            {QStringLiteral("住址"), widths[5], 6}};
}

} // namespace ui
