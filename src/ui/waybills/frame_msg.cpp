/*
 * Implements the waybill entry frame. input() gathers the trimmed text of every input together
 * with the codes kept from the pickers and the route dialog. get_msg passes these, with the login
 * user id and the client's user, to fill_waybill. attach builds the sender and receiver pickers,
 * so it must run before set_from_city or any picker button; the route dialog is built afresh on
 * each click. Publishing runs three refusal checks in turn, then waits on add_clientmsg, and hosts
 * learn the outcome through DoActionEvent.
 */
#include "ui/waybills/frame_msg.h"

#include "datamodule/tdm.h"
#include "platform/whole_number.h"
#include "protocol/client_msg.h"
#include "regions/region_directory.h"
#include "ui/common/message_box.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8_text.h"
#include "ui/pickers/frm_path.h"
#include "ui/pickers/frm_search_address.h"
#include "ui_frame_msg.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QShortcut>

namespace ui {

namespace {

// Action buttons start at x = 25, are 80 px wide and sit 85 px apart, which leaves a 5 px gap: the
// third button (i = 2) starts at 25 + 2 * 85 = 195.
constexpr int action_button_left = 25;
constexpr int action_button_width = 80;
constexpr int action_button_step = 85;

} // namespace

TFrame_msg::TFrame_msg(QWidget* parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TFrame_msg>())
{
    ui_->setupUi(this);
    // Index -1 makes both combos start with no choice shown instead of their first item.
    ui_->cboGoodsUnit->setCurrentIndex(-1);
    ui_->cboGoodsName->setCurrentIndex(-1);
    // The placeholder shows only while the text is empty, so the next line empties it.
    ui_->cbbAddtion->lineEdit()->setPlaceholderText(QStringLiteral("注意事项"));
    ui_->cbbAddtion->setCurrentText(QString());

    connect(ui_->btnMulti, &QPushButton::clicked, this, &TFrame_msg::btnMultiClick);
    connect(ui_->btnTrans, &QPushButton::clicked, this, &TFrame_msg::btnTransClick);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrame_msg::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrame_msg::Button2Click);
    connect(ui_->btnClear, &QPushButton::clicked, this, &TFrame_msg::reset);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TFrame_msg::btnCancelClick);
    // WidgetWithChildrenShortcut makes Escape click Cancel whenever focus is anywhere inside this
    // frame, and not in other frames.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, ui_->btnCancel, &QPushButton::click);
}

TFrame_msg::~TFrame_msg() = default;

void TFrame_msg::attach(datamodule::TDM& dm)
{
    dm_ = &dm;
    // Each side has its own picker so each keeps its own state; only the sender picker gets locked
    // by set_from_city.
    _Frm_search_address_send = std::make_unique<TFrm_search_address>(dm, this);
    _Frm_search_address_receive = std::make_unique<TFrm_search_address>(dm, this);
}

EntryInput TFrame_msg::input() const
{
    EntryInput in;
    in.goods_num = trim_blanks(ui_->txtGoodsNum->text());
    in.goods_unit = trim_blanks(ui_->cboGoodsUnit->currentText());
    in.goods_name = trim_blanks(ui_->cboGoodsName->currentText());
    in.weight = trim_blanks(ui_->edtWeight->text());
    in.volume = trim_blanks(ui_->edtVal->text());
    in.addition = trim_blanks(ui_->cbbAddtion->currentText());
    in.send_name = trim_blanks(ui_->edtSendName->text());
    in.send_tel = trim_blanks(ui_->edtSendTel->text());
    in.send_place = trim_blanks(ui_->edtSend->text());
    in.send_addr = trim_blanks(ui_->edtSendAddr->text());
    in.rec_name = trim_blanks(ui_->EdtRecName->text());
    in.rec_tel = trim_blanks(ui_->edtRecTel->text());
    in.rec_place = trim_blanks(ui_->edtRec->text());
    in.rec_addr = trim_blanks(ui_->edtRecAddr->text());
    in.path = trim_blanks(ui_->EdtTrans->text());
    // The route codes go out only while the route text still equals the route picked in the
    // dialog; after a hand edit, path_city_id keeps its default.
    if (in.path == _path_chosen)
        in.path_city_id = _path_city_id;
    in.city_id_send = _city_id_send;
    in.address_id_send = _address_id_send;
    in.address_id_receive = _address_id_receive;
    return in;
}

void TFrame_msg::get_msg(protocol::TClientMsg& msg) const
{
    // A missing or non-numeric login_user_id gives user id 0.
    const auto user_id = platform::whole_number(dm_->local_setting().value("login_user_id")).value_or(0);
    fill_waybill(msg, input(), user_id, dm_->client().user());
}

void TFrame_msg::reset()
{
    // The goods inputs, the two place edits and the place codes are left as they are.
    for (auto* edit : {ui_->edtSendName, ui_->edtSendTel, ui_->edtSendAddr, ui_->EdtRecName, ui_->edtRecTel,
                       ui_->edtRecAddr, ui_->EdtTrans})
        edit->clear();
    _path_city_id.clear();
    _path_chosen.clear();
}

void TFrame_msg::set_from_city(const QString& city_id)
{
    // Non-numeric text becomes code 0.
    const std::int32_t id = whole_number_or_0(city_id);
    const auto* city = regions::region_directory().get_city(id);
    // An unknown code (say, an empty setting) leaves the user free to choose the city.
    if (!city) {
        _city_id_send = _address_id_send = 0;
        ui_->edtSend->clear();
        return;
    }
    // The province name and the city name are joined with no separator.
    ui_->edtSend->setText(to_qstring(city->parent_Province->name + city->name));
    // Until a county is chosen, the city code also stands as the sender address code.
    _city_id_send = _address_id_send = id;
    // The picker moves to this city and is then locked, so Button1Click can offer only this city's
    // counties.
    _Frm_search_address_send->goto_city(QString::number(id));
    _Frm_search_address_send->lock_province_and_city();
}

void TFrame_msg::set_from_address_id(const QString& address_id)
{
    _address_id_send = whole_number_or_0(address_id);
    // _address_id_send takes the new code in every case, but the text changes only when the code
    // names a county; otherwise the place shown by set_from_city stays.
    const auto names = regions::region_directory().get_address_names(_address_id_send);
    if (!names.county.empty())
        ui_->edtSend->setText(to_qstring(names.province + names.city + names.county));
}

void TFrame_msg::set_mode_read()
{
    ui_->btnClear->hide();
    ui_->btnTrans->hide();
    ui_->btnMulti->hide();
    const QString caption = QStringLiteral("货物信息");
    setWindowTitle(caption);
    do_action(FrameAction::caption, caption);
}

void TFrame_msg::set_action(const protocol::TClientMsg& msg)
{
    // The vector owns the buttons, so clearing it deletes the previous set.
    _btn_list.clear();
    platform::StringList actions;
    const auto user_cityid = platform::whole_number(dm_->client().user_info().value("User_cityid")).value_or(0);
    msg.get_action(actions, dm_->client().user(), user_cityid);
    auto* host = ui_->btnCancel->parentWidget();
    for (std::size_t i = 0; i < actions.count(); ++i) {
        // Each action line reads "tag:caption". For "3:Arrive", Tag is 3 and the caption is
        // "Arrive"; a tag that is not a number gives 0, and colons after the first one stay in the
        // caption.
        const QString line = to_qstring(actions[i]);
        auto button = std::make_unique<QPushButton>(line.section(':', 1), host);
        button->setProperty("Tag", whole_number_or_0(line.section(':', 0, 0)));
        // The buttons share the Cancel button's row and height.
        button->setGeometry(action_button_left + action_button_step * static_cast<int>(i), ui_->btnCancel->y(),
                            action_button_width, ui_->btnCancel->height());
        button->show();
        _btn_list.push_back(std::move(button));
    }
}

void TFrame_msg::do_action(FrameAction action, const QString& value)
{
    emit DoActionEvent(this, action, value);
}

void TFrame_msg::show_message(const QString& text)
{
    msg_box(QGuiApplication::applicationDisplayName(), text, mb::ok | mb::icon_information);
}

void TFrame_msg::btnMultiClick()
{
    protocol::TClientMsg msg;
    // The message is built first because size_refusal and end_city_refusal check the built
    // waybill, not the inputs.
    get_msg(msg);
    if (auto refusal = entry_refusal(input())) {
        show_message(*refusal);
        return;
    }
    if (auto refusal = size_refusal(msg)) {
        show_message(*refusal);
        return;
    }
    if (auto refusal = end_city_refusal(msg)) {
        show_message(*refusal);
        return;
    }
    // The wait keeps the event loop running: a second click must not publish twice.
    ui_->btnMulti->setEnabled(false);
    const auto outcome = dm_->add_clientmsg(msg);
    ui_->btnMulti->setEnabled(true);
    // After a publish, a fetch of the city messages starts unless one is already running.
    if (!dm_->client().is_on_get_city_msg())
        dm_->client().get_city_msg();
    // The server's result text shows whether or not the publish succeeded; only success reports
    // done.
    show_message(to_qstring(outcome.result_str));
    if (outcome.ok)
        do_action(FrameAction::done, {});
}

void TFrame_msg::Button1Click()
{
    auto& picker = *_Frm_search_address_send;
    // The picker opens at the current sender city, which is 0 while none has been chosen.
    picker.goto_city(QString::number(_city_id_send));
    if (picker.exec() != QDialog::Accepted)
        return;
    // Only an accepted choice replaces the codes and the text.
    _city_id_send = picker.city_id;
    _address_id_send = picker.address_id;
    ui_->edtSend->setText(picker.get_address());
}

void TFrame_msg::Button2Click()
{
    auto& picker = *_Frm_search_address_receive;
    // The receiver picker is not repositioned, so it opens where it was last left.
    if (picker.exec() != QDialog::Accepted)
        return;
    _address_id_receive = picker.address_id;
    ui_->edtRec->setText(picker.get_address());
}

void TFrame_msg::btnTransClick()
{
    const auto names = regions::region_directory().get_address_names(_address_id_receive);
    TFrm_path dialog(*dm_, this);
    // The receiver's province, city and county names are given to the route dialog as the
    // destination.
    dialog.set_to(to_qstring(names.province), to_qstring(names.city), to_qstring(names.county));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.get_select_path();
    // An accepted dialog with no route selected leaves the previous route and its codes in place.
    if (path.isEmpty())
        return;
    ui_->EdtTrans->setText(path);
    _path_city_id = dialog.get_select_path_city_id();
    // The route is stored trimmed so that input() compares it with the trimmed edit text.
    _path_chosen = trim_blanks(path);
}

void TFrame_msg::btnCancelClick()
{
    do_action(FrameAction::cancel, {});
}

} // namespace ui
