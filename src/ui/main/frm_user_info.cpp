/*
 * Shows the logged-in user's record, which the client holds as the user_info list. Each time the
 * program shows the dialog, the whole list goes to show_info as text, and single keys fill the
 * named labels.
 */
#include "ui/main/frm_user_info.h"

#include "datamodule/tdm.h"
#include "platform/whole_number.h"
#include "ui/common/message_box.h"
#include "ui_frm_user_info.h"

#include <QShowEvent>

namespace ui {

Tfrm_User_Info::Tfrm_User_Info(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
    , ui_(std::make_unique<Ui::Tfrm_User_Info>())
{
    ui_->setupUi(this);
    // Locks the dialog at the size the form's layout gave it, so it cannot be resized.
    setFixedSize(size());
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::close);
}

Tfrm_User_Info::~Tfrm_User_Info() = default;

void Tfrm_User_Info::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Only a show the program asks for reads the record again.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_User_Info::FormShow()
{
    show_info(QString::fromStdString(dm_.client().user_info().text()));
    fill_labels();
}

void Tfrm_User_Info::fill_labels()
{
    const platform::StringList& info = dm_.client().user_info();
    // Looks up one key of the record and converts its bytes from UTF-8.
    auto value = [&](const char* key) { return QString::fromStdString(info.value(key)); };
    ui_->lblUser->setText(value("user_name"));
    ui_->lblID->setText(value("user_id"));
    ui_->lblCity->setText(value("user_cityid"));
    // Only a user_state reading as 2 picks the first level label; any other number picks the
    // second.
    const bool full_member = platform::whole_number(info.value("user_state")) == 2;
    ui_->lblLevel->setText(full_member ? QStringLiteral("正式会员") : QStringLiteral("试用会员"));
    // The service period is the begin time, a fixed separator and the end time, each as the record
    // holds it.
    ui_->lblServiceDate->setText(value("user_begintime") + QStringLiteral(" 至 ") + value("user_endtime"));
    ui_->lblTel1->setText(value("user_tel"));
    ui_->lblTel2->setText(value("user_moveno"));
    ui_->lblTel3->setText(value("user_tel3"));
    ui_->lblTel4->setText(value("user_tel4"));
    ui_->lblType->setText(value("user_type"));
    ui_->lblSex->setText(value("user_sex"));
    ui_->lblRealName->setText(value("user_realname"));
    ui_->lblNickname->setText(value("user_petname"));
    // No key of the record fills this label; clearing it drops any text the form put there.
    ui_->lblIDCN->clear();
    ui_->lblCom->setText(value("user_corp"));
    ui_->lblAddr->setText(value("user_addr"));
}

} // namespace ui
