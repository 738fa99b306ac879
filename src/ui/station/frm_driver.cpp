/*
 * Dialog that adds or edits one driver. PersonInputs groups its six inputs so that the
 * person_record helpers can fill them, check their typed text and build the saved fields.
 * Button1Click checks the identity number, then the typed text, and then saves with "save_driver".
 */
#include "ui/station/frm_driver.h"

#include "ui/common/typed_input.h"
#include "ui/common/typed_text.h"
#include "ui/station/person_record.h"
#include "ui/station/record_save.h"
#include "ui/station/user_id.h"

#include "ui_frm_driver.h"

namespace ui {
namespace {

// Is compared with the trimmed text's length in QChars, so 17 or 19 characters are refused.
constexpr int identity_number_length = 18;

} // namespace

TFrm_driver::TFrm_driver(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::TFrm_driver>())
    , dm_(dm)
{
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The CJK face needs more room than the screen was first laid out with.
    setFixedSize(size().expandedTo(sizeHint()));
    // Starts with no choice shown in edit4.
    ui_->edit4->setCurrentIndex(-1);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_driver::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_driver::~TFrm_driver() = default;

void TFrm_driver::prepare_edit(const QStringList& cells)
{
    fill_person(inputs(), cells);
    // Is the identity number as filled in, untrimmed. It stays empty for a new driver, which
    // save_record receives as the old key.
    old_driver_code = ui_->Edit1->text();
}

PersonInputs TFrm_driver::inputs() const
{
    return {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->edit4, ui_->Edit5, ui_->Edit6};
}

void TFrm_driver::Button1Click()
{
    const QString key = trim_blanks(ui_->Edit1->text());
    if (key.isEmpty()) {
        refuse_input(QStringLiteral("请输入司机身份证号！"), ui_->Edit1);
        return;
    }
    if (key.size() != identity_number_length) {
        refuse_input(QStringLiteral("身份证号不正确！"), ui_->Edit1);
        return;
    }
    // The identity number is checked twice: first here by emptiness and length, then again by its
    // typed form.
    if (refuse_typed(person_typed(inputs(), QStringLiteral("身份证号"))))
        return;
    // Accepts after a save that succeeded or whose answer was lost.
    if (save_record(*this, dm_, QStringLiteral("save_driver"), person_fields(inputs(), user_id(dm_)), old_driver_code))
        accept();
}

} // namespace ui
