#pragma once

#include "ui/station/record_line.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_record_list;
}

namespace ui {

// What a list of one kind of record looks like and which data actions serve it.
struct RecordListLayout {
    struct Column {
        QString title;
        int width = 0;
        // The record field shown; -1 for a column that stays empty.
        int field = -1;
    };
    QString caption;
    QSize size;
    QString list_action;
    QString delete_action;
    std::vector<Column> columns;
};

// The row a user chose: the texts shown and the whole reply line behind them.
struct SelectedRecord {
    QStringList cells;
    RecordLine line;
};

// A list dialog of the user's records on the server (operators, drivers, vehicles): loads
// its list when first activated, and again after every add or edit that may have saved and
// after every delete that may have been carried out. A list that cannot be read is told and
// kept as shown. What adding and editing open is the kind's own.
class TFrm_record_list : public QDialog {
    Q_OBJECT
public:
    ~TFrm_record_list() override;

    void do_search();

protected:
    TFrm_record_list(datamodule::TDM& dm, RecordListLayout layout, QWidget* parent);

    // Opens the kind's edit dialog, empty (selected none) or filled from the row; true when
    // a record was saved, or may have been (its answer was lost).
    virtual bool edit_record(const SelectedRecord* selected) = 0;

    datamodule::TDM& dm() { return dm_; }

    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void fill_row(int row, const QString& line);
    std::optional<SelectedRecord> selected() const;

    std::unique_ptr<Ui::TFrm_record_list> ui_;
    datamodule::TDM& dm_;
    RecordListLayout layout_;
    bool activated_ = false;
};

} // namespace ui
