#pragma once

#include "platform/date_time.h"
#include "ui/waybills/waybill_table_model.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTableView;

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrame_msg_list;
}

namespace ui {

class WaybillDelegate;

// The six-column waybill grid that the feed and the search frames embed. It owns no
// waybills: its owner binds the model to a list. Painting a waybill registers it for the
// status refresh.
class TFrame_msg_list : public QWidget {
    Q_OBJECT

public:
    static constexpr int row_height = 22;

    explicit TFrame_msg_list(QWidget* parent = nullptr);
    ~TFrame_msg_list() override;

    void attach(datamodule::TDM& dm);
    // Called after the registration for every painted cell that shows a waybill.
    void set_on_painted(std::function<void(int row, const protocol::TClientMsg& msg)> hook);

    WaybillTableModel& model() { return _model; }
    QTableView& grid();
    // The waybill of the grid's current row, or none.
    const protocol::TClientMsg* current_msg() const;
    // The owner changed its list: the grid is told at once, unless a press on it may still
    // become a double-click, which rows moving under the pointer would lose or misdirect; then
    // show_changes tells it once the press is over.
    void list_changed();
    void show_changes();
    // What a repaint of the visible rows renews, the registrations and the owner's hook, but
    // repainting only the cells whose text is no longer the one on screen: an idle client spent
    // a fifth of its time repainting unchanged grids.
    void refresh_visible_rows();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FrameResize();
    void report_painted(int row, const protocol::TClientMsg& msg);
    bool press_in_progress() const;
    void drop_current_in(int first, int last);
    // What one row moves the vertical scroll by.
    int scroll_step();
    void rows_came(int first, int count);
    void rows_went(int first, int last);

    std::unique_ptr<Ui::TFrame_msg_list> _ui;
    WaybillTableModel _model;
    WaybillDelegate* _delegate;
    datamodule::TDM* _dm = nullptr;
    std::function<void(int, const protocol::TClientMsg&)> _on_painted;
    // When the last press on the grid began that has not ended in a double-click.
    std::optional<platform::TDateTime> _press_time;
    bool _changes_untold = false;
};

} // namespace ui
