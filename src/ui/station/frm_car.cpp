/*
 * Dialog that adds or edits one vehicle. At creation, four combo boxes get fixed item lists and
 * popup grids. prepare_edit loads a listed row and locks the plate parts. Button1Click first
 * checks that each field is filled, then checks the typed text, then saves through save_record
 * with "save_car" and old_car_code, and accepts when that returns true.
 */
#include "ui/station/frm_car.h"

#include "ui/common/typed_input.h"
#include "ui/common/typed_text.h"
#include "ui/station/for_comobox.h"
#include "ui/station/record_save.h"
#include "ui/station/user_id.h"

#include "ui_frm_car.h"

namespace ui {
namespace {

// Each list is one literal split at single spaces, giving the items in the order they appear in
// the grid.
const QStringList plate_provinces =
    QStringLiteral("京 津 冀 晋 蒙 辽 吉 黑 沪 苏 浙 皖 闽 赣 鲁 豫 鄂 湘 粤 贵 云 藏 陕 甘 青 宁 新")
        .split(QLatin1Char(' '));
const QStringList plate_letters =
    QStringLiteral("A B C D E F G H I J K L M N O P Q R S T U V W X Y Z").split(QLatin1Char(' '));
const QStringList vehicle_types = QStringLiteral("客车 小四轮 五十铃 皮卡 大货车 小货车 货的 面包车 小轿车 挂车 半挂车 "
                                                 "单桥车 双桥车 高栏车 五轮车 保温车 冷藏车 其它")
                                      .split(QLatin1Char(' '));
const QStringList loads = QStringLiteral("2 3 4 5 6 8 10 12 13 14 15 16 17 18 20 25 28 30").split(QLatin1Char(' '));

// Is the most characters taken from a listed plate after its first three characters.
constexpr int plate_number_length = 8;

void attach_grid(QDialog* owner, QComboBox* combo, const QStringList& items, const QString& title)
{
    combo->addItems(items);
    // Index -1 leaves the combo box showing no item until one is chosen.
    combo->setCurrentIndex(-1);
    // The dialog owns the TForComobox as its QObject parent, so it lives as long as the dialog.
    // Every grid has 4 columns of 60 px.
    auto* drop_down = new TForComobox(owner);
    drop_down->set_combo_box(combo);
    drop_down->set_msg(title);
    drop_down->set_col_count(4);
    drop_down->set_col_width(60);
    drop_down->set_show_on_combo_box(true);
}

} // namespace

TFrm_Car::TFrm_Car(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::TFrm_Car>())
    , dm_(dm)
{
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The CJK face needs more room than the screen was first laid out with.
    setFixedSize(size().expandedTo(sizeHint()));
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_Car::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
    // This must run after setupUi, because it fills widgets that setupUi creates.
    FormCreate();
}

TFrm_Car::~TFrm_Car() = default;

void TFrm_Car::FormCreate()
{
    attach_grid(this, ui_->cbxCar_pre, plate_provinces, QStringLiteral("请选择省份"));
    attach_grid(this, ui_->cbxcar_abc, plate_letters, QStringLiteral("请选择车牌代码"));
    attach_grid(this, ui_->cbx_type, vehicle_types, QStringLiteral("请选择车辆类型"));
    attach_grid(this, ui_->cbx_load, loads, QStringLiteral("请选择载重量"));
}

void TFrm_Car::prepare_edit(const QStringList& cells)
{
    // A missing cell reads as empty. The plate is split by position: character 0 goes to the
    // province, character 1 to the letter, character 2 (where plate() puts the "-") is skipped,
    // and up to 8 characters from index 3 form the number. For example, "京A-12345" gives "京", "A"
    // and "12345".
    const QString listed = cells.value(0);
    ui_->cbxCar_pre->setCurrentText(listed.mid(0, 1));
    ui_->cbxcar_abc->setCurrentText(listed.mid(1, 1));
    ui_->edt_car_num->setText(listed.mid(3, plate_number_length));
    ui_->cbx_type->setCurrentText(cells.value(1));
    ui_->cbx_load->setCurrentText(cells.value(2));
    // Rebuilt from what the controls show after filling, in plate()'s form but untrimmed. It stays
    // empty for a new vehicle.
    old_car_code =
        ui_->cbxCar_pre->currentText() + ui_->cbxcar_abc->currentText() + QLatin1Char('-') + ui_->edt_car_num->text();
    // The plate is the record's key, so it is locked and the saved plate stays equal to
    // old_car_code.
    ui_->cbxCar_pre->setEnabled(false);
    ui_->cbxcar_abc->setEnabled(false);
    ui_->edt_car_num->setEnabled(false);
}

QString TFrm_Car::plate() const
{
    return trim_blanks(ui_->cbxCar_pre->currentText() + ui_->cbxcar_abc->currentText() + QLatin1Char('-') +
                       ui_->edt_car_num->text());
}

QStringList TFrm_Car::record_fields() const
{
    // Fields go in the order plate, user id, type, load. Load text that is not a whole number
    // would become "0", but Button1Click refuses such text first.
    return {plate(), QString::number(user_id(dm_)), trim_blanks(ui_->cbx_type->currentText()),
            QString::number(whole_number_or_0(trim_blanks(ui_->cbx_load->currentText())))};
}

void TFrm_Car::Button1Click()
{
    // Checked in this order; the first empty field is refused with its message at that widget, and
    // checking stops there.
    const struct {
        QWidget* field;
        QString text;
        const char* refusal;
    } required[] = {
        {ui_->cbxCar_pre, ui_->cbxCar_pre->currentText(), "请选择车牌省份！"},
        {ui_->cbxcar_abc, ui_->cbxcar_abc->currentText(), "请选择车牌代码！"},
        {ui_->edt_car_num, ui_->edt_car_num->text(), "请输入车牌后五位！"},
        {ui_->cbx_type, ui_->cbx_type->currentText(), "请选择车辆类型！"},
        {ui_->cbx_load, ui_->cbx_load->currentText(), "请选择载重量！"},
    };
    for (const auto& r : required)
        if (r.text.isEmpty()) {
            refuse_input(QString::fromUtf8(r.refusal), r.field);
            return;
        }
    // Only the load is marked Typed::whole_number. The checks use trimmed text, and any refusal
    // stops the save.
    if (refuse_typed({{ui_->cbxCar_pre, QStringLiteral("车牌省份"), trim_blanks(ui_->cbxCar_pre->currentText())},
                      {ui_->cbxcar_abc, QStringLiteral("车牌代码"), trim_blanks(ui_->cbxcar_abc->currentText())},
                      {ui_->edt_car_num, QStringLiteral("车牌号"), trim_blanks(ui_->edt_car_num->text())},
                      {ui_->cbx_type, QStringLiteral("车辆类型"), trim_blanks(ui_->cbx_type->currentText())},
                      {ui_->cbx_load, QStringLiteral("载重量"), trim_blanks(ui_->cbx_load->currentText()),
                       Typed::whole_number}}))
        return;
    // An empty old_car_code goes with a new vehicle. save_record returns true also when the answer
    // was lost, so the dialog is accepted then too.
    if (save_record(*this, dm_, QStringLiteral("save_car"), record_fields(), old_car_code))
        accept();
}

} // namespace ui
