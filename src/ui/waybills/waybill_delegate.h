#pragma once

#include <QStyledItemDelegate>

#include <functional>
#include <map>
#include <utility>

namespace protocol {
class TClientMsg;
}

namespace ui {

class WaybillTableModel;

// Paints the waybill grid's cells and reports every painted waybill, so that what the user
// sees is what the status refresh asks for. It remembers the text it painted in each cell, so
// that a periodic refresh repaints only the cells whose text has changed since.
class WaybillDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using PaintedHook = std::function<void(int row, const protocol::TClientMsg& msg)>;

    WaybillDelegate(const WaybillTableModel& model, QObject* parent = nullptr);
    void set_on_painted(PaintedHook hook) { _on_painted = std::move(hook); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether text is what the cell shows: false for a cell not painted since the last forget.
    bool shows(const QModelIndex& index, const QString& text) const;
    // Forgets the texts of the rows outside first to last, which are no longer on screen.
    void forget_rows_outside(int first, int last);

private:
    const WaybillTableModel& _model;
    PaintedHook _on_painted;
    // By row and column.
    mutable std::map<std::pair<int, int>, QString> _painted_texts;
};

} // namespace ui
