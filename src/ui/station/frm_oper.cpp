/*
 * Edits one operator. The person fields shared with other person dialogs go through PersonInputs,
 * and a password comes from field 7 of the listed record line. OK checks the code and the typed
 * fields, then save_record sends "save_oper" with the fields and the code the operator had when
 * the dialog opened; the dialog is accepted when save_record returns true.
 */
#include "ui/station/frm_oper.h"

#include "ui/common/typed_input.h"
#include "ui/common/typed_text.h"
#include "ui/station/person_record.h"
#include "ui/station/record_save.h"
#include "ui/station/user_id.h"

#include "ui_frm_oper.h"

namespace ui {
namespace {

// Index of the password in an operator's record line.
constexpr int password_field = 7;

} // namespace

TFrm_oper::TFrm_oper(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::TFrm_oper>())
    , dm_(dm)
{
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The CJK face needs more room than the screen was first laid out with.
    setFixedSize(size().expandedTo(sizeHint()));
    // Index -1 leaves the combo box with nothing selected until fill_person sets it.
    ui_->edit4->setCurrentIndex(-1);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_oper::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_oper::~TFrm_oper() = default;

void TFrm_oper::prepare_new()
{
    ui_->Edit1->setText(QStringLiteral("新增"));
    ui_->Edit1->setEnabled(false);
}

void TFrm_oper::prepare_edit(const QStringList& cells, const RecordLine& line)
{
    fill_person(inputs(), cells);
    ui_->Edit7->setText(line.field(password_field));
    // The code as loaded is kept so the save names which operator it changes; for a new operator
    // it stays empty.
    old_oper_code = ui_->Edit1->text();
}

PersonInputs TFrm_oper::inputs() const
{
    return {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->edit4, ui_->Edit5, ui_->Edit6};
}

QStringList TFrm_oper::record_fields() const
{
    return person_fields(inputs(), user_id(dm_)) << trim_blanks(ui_->Edit7->text());
}

void TFrm_oper::Button1Click()
{
    // An empty or all-blank code is refused before any other check runs.
    if (trim_blanks(ui_->Edit1->text()).isEmpty()) {
        refuse_input(QStringLiteral("请输入编码！"), ui_->Edit1);
        return;
    }
    auto typed = person_typed(inputs(), QStringLiteral("编码"));
    typed.push_back({ui_->Edit7, QStringLiteral("密码"), trim_blanks(ui_->Edit7->text())});
    if (refuse_typed(typed))
        return;
    if (save_record(*this, dm_, QStringLiteral("save_oper"), record_fields(), old_oper_code))
        accept();
}

} // namespace ui
