#pragma once

#include "ui/station/record_line.h"

#include <QDialog>

#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_oper;
}

namespace ui {

struct PersonInputs;

// Adds or edits one operator of the user's account on the server. Accepted after a save
// that succeeded or whose answer was lost (see save_record).
class TFrm_oper : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_oper(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_oper() override;

    // A new operator always carries the code "新增"; the server gives it its own.
    void prepare_new();
    // Fills the dialog from a listed operator; its code cannot be changed.
    void prepare_edit(const QStringList& cells, const RecordLine& line);

    QString old_oper_code;

private:
    void Button1Click();
    PersonInputs inputs() const;
    QStringList record_fields() const;

    std::unique_ptr<Ui::TFrm_oper> ui_;
    datamodule::TDM& dm_;
};

} // namespace ui
