#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Tfrm_User_Info;
}

namespace datamodule {
class TDM;
}

namespace ui {

// The logged-in user's record, as the server sent it at the login.
class Tfrm_User_Info final : public QDialog {
    Q_OBJECT

public:
    explicit Tfrm_User_Info(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~Tfrm_User_Info() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void fill_labels();

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::Tfrm_User_Info> ui_;
};

} // namespace ui
