#pragma once

#include <QDialog>

#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_Car;
}

namespace ui {

// Adds or edits one vehicle of the user's account on the server; the plate's province and
// letter, the type and the load are offered in popup grids. Accepted after a save that
// succeeded or whose answer was lost (see save_record).
class TFrm_Car : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Car(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_Car() override;

    // Fills the dialog from a listed vehicle (plate, type, load); the plate cannot be changed.
    void prepare_edit(const QStringList& cells);

    QString old_car_code;

private:
    void FormCreate();
    void Button1Click();
    QString plate() const;
    QStringList record_fields() const;

    std::unique_ptr<Ui::TFrm_Car> ui_;
    datamodule::TDM& dm_;
};

} // namespace ui
