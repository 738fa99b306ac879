#pragma once

#include <QDialog>

#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_driver;
}

namespace ui {

struct PersonInputs;

// Adds or edits one driver of the user's account on the server. Accepted after a save that
// succeeded or whose answer was lost (see save_record).
class TFrm_driver : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_driver(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_driver() override;

    // Fills the dialog from a listed driver; the identity number cannot be changed.
    void prepare_edit(const QStringList& cells);

    QString old_driver_code;

private:
    void Button1Click();
    PersonInputs inputs() const;

    std::unique_ptr<Ui::TFrm_driver> ui_;
    datamodule::TDM& dm_;
};

} // namespace ui
