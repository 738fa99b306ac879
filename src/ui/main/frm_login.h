#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace Ui {
class TFrm_login;
}

namespace datamodule {
class TDM;
}

namespace ui {

// The login dialog: accepted after a successful login (or test login), rejected when the
// user gives up, which ends the program.
class TFrm_search_station;

class TFrm_login final : public QDialog {
    Q_OBJECT

public:
    static constexpr int auto_login_delay_ms = 2000;

    explicit TFrm_login(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_login() override;

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void tmrAutoLoginTimer();
    // The test login: the user picks a station, and the client counts itself logged in as
    // that station without asking the server.
    void Button3Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void take_kept_password(const std::string& pass);
    void save_choices();
    void wait_for_server_word(std::optional<std::int32_t> echo);
    void save_station_choice();

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_login> ui_;
    QTimer* tmrAutoLogin;
    // The automatic login has fired; it fires at most once for the dialog's life.
    bool auto_login_fired_ = false;
    // "记住密码" was ticked when the dialog opened, and the password the store answered with.
    bool pass_kept_ = false;
    std::string kept_pass_;
    // The user has typed in the password field, even if it is empty again: a late answer of
    // the store must not run into what the user is typing.
    bool pass_typed_ = false;
    // Created at the first test login and reused with its state by the next.
    std::unique_ptr<TFrm_search_station> Frm_search_station_login;
};

} // namespace ui
