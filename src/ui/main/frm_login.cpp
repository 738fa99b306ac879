#include "ui/main/frm_login.h"

#include "datamodule/tdm.h"
#include "ui/common/actions_off.h"
#include "ui/common/message_box.h"
#include "ui/common/settings_failure.h"
#include "ui/common/typed_text.h"
#include "ui/pickers/frm_search_station.h"
#include "ui_frm_login.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace ui {
namespace {

constexpr const char* softtype = "1";
constexpr int server_word_wait_ms = 2000;
constexpr int server_silence_s = 7;

// The plain message box: the program's title, the text and an OK button.
void show_message(const QString& text)
{
    msg_box(QApplication::applicationDisplayName(), text, mb::ok);
}

} // namespace

TFrm_login::TFrm_login(datamodule::TDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
    , dm_(dm)
    , ui_(std::make_unique<Ui::TFrm_login>())
    , tmrAutoLogin(new QTimer(this))
{
    ui_->setupUi(this);
    setFixedSize(size());
    ui_->Image1->lower();
    tmrAutoLogin->setObjectName(QStringLiteral("tmrAutoLogin"));
    tmrAutoLogin->setInterval(auto_login_delay_ms);
    tmrAutoLogin->setSingleShot(true);
    connect(tmrAutoLogin, &QTimer::timeout, this, &TFrm_login::tmrAutoLoginTimer);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFrm_login::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFrm_login::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFrm_login::Button3Click);
    FormCreate();
}

TFrm_login::~TFrm_login() = default;

// The password comes from the credential store, and only when the user asked to keep it. A
// locked keyring may answer late: the dialog is usable meanwhile, and what the user typed in
// the meantime is never overwritten.
void TFrm_login::FormCreate()
{
    const auto& settings = dm_.local_setting();
    ui_->Edit1->setText(QString::fromStdString(settings.value("login_user_id")));
    pass_kept_ = settings.value("login_save_pass") == "1";
    ui_->chkPass->setChecked(pass_kept_);
    ui_->chkLogin->setChecked(settings.value("login_save_login") == "1");
    connect(ui_->Edit2, &QLineEdit::textEdited, this, [this] { pass_typed_ = true; });
    if (pass_kept_)
        dm_.remembered_password([self = QPointer(this)](const std::string& pass) {
            if (self)
                self->take_kept_password(pass);
        });
}

void TFrm_login::take_kept_password(const std::string& pass)
{
    kept_pass_ = pass;
    if (pass_typed_ || !ui_->Edit2->text().isEmpty() || pass.empty())
        return;
    ui_->Edit2->setText(QString::fromStdString(pass));
    if (isActiveWindow())
        FormActivate();
}

void TFrm_login::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrm_login::FormActivate()
{
    if (!auto_login_fired_ && ui_->chkPass->isChecked() && ui_->chkLogin->isChecked() &&
        !ui_->Edit1->text().isEmpty() && !ui_->Edit2->text().isEmpty())
        if (!tmrAutoLogin->isActive())
            tmrAutoLogin->start();
}

void TFrm_login::tmrAutoLoginTimer()
{
    auto_login_fired_ = true;
    tmrAutoLogin->stop();
    ui_->Button1->click();
}

void TFrm_login::Button1Click()
{
    ui_->Edit1->setText(trim_blanks(ui_->Edit1->text()));
    const std::string user = ui_->Edit1->text().toStdString();
    if (user.empty()) {
        ui_->Edit1->setFocus();
        show_message(QStringLiteral("请输入用户!"));
        return;
    }
    const auto outcome = [&] {
        const ActionsOff off{ui_->Button1};
        return dm_.login(user, ui_->Edit2->text().toStdString(), softtype);
    }();
    if (!outcome.ok) {
        show_message(QString::fromStdString(outcome.msg));
        return;
    }
    save_choices();
    tell_settings_failure(dm_);
    accept();
}

// The credential store is touched only when "记住密码" changed, or when a kept password
// changed: a keyring that is locked or new asks the user before it answers, and that must not
// happen at every login. Nothing here waits for the store.
void TFrm_login::save_choices()
{
    auto& settings = dm_.local_setting();
    const bool keep = ui_->chkPass->isChecked();
    const std::string pass = ui_->Edit2->text().toStdString();
    settings.set_value("login_user_id", ui_->Edit1->text().toStdString());
    settings.set_value("login_save_pass", keep ? "1" : "0");
    settings.set_value("login_save_login", ui_->chkLogin->isChecked() ? "1" : "0");
    if (keep && (!pass_kept_ || kept_pass_ != pass))
        dm_.remember_password(pass);
    else if (!keep && pass_kept_)
        dm_.forget_password();
    dm_.save_local_setting();
}

void TFrm_login::Button2Click()
{
    reject();
}

void TFrm_login::Button3Click()
{
    if (!Frm_search_station_login) {
        Frm_search_station_login = std::make_unique<TFrm_search_station>(dm_);
        Frm_search_station_login->goto_city(QString::fromStdString(dm_.local_setting().value("login_city_id")));
    }
    if (Frm_search_station_login->exec() != QDialog::Accepted)
        return;
    const auto outcome = [&] {
        const ActionsOff off{ui_->Button3};
        wait_for_server_word(dm_.client().echo());
        ui_->Edit1->setText(Frm_search_station_login->address_3);
        save_station_choice();
        dm_.client().echo();
        return dm_.login_test(trimmed_utf8(ui_->Edit1->text()), ui_->Edit2->text().toStdString(), softtype);
    }();
    if (!outcome.ok)
        return;
    tell_settings_failure(dm_);
    accept();
}

// Gives a connection that has been quiet for a while about two seconds to answer the echo,
// waiting as every request waits: on the core's clock, the window painting meanwhile.
void TFrm_login::wait_for_server_word(std::optional<std::int32_t> echo)
{
    if (platform::milliseconds_between(platform::now(), dm_.client().last_receive_time()) / 1000 >= server_silence_s)
        dm_.client().write_for_result(server_word_wait_ms, echo);
}

void TFrm_login::save_station_choice()
{
    const TFrm_search_station& picked = *Frm_search_station_login;
    auto& settings = dm_.local_setting();
    settings.set_value("login_city_id", std::to_string(picked.city_id));
    settings.set_value("login_address_id", picked.address_id >= 1 ? std::to_string(picked.address_id) : "");
    settings.set_value("login_station", ui_->Edit1->text().toStdString());
    dm_.save_local_setting();
}

} // namespace ui
