#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace protocol {
class TClientMsg;
}

namespace ui {

class WaybillTableModel;

// Paints the waybill grid's cells and reports every painted waybill, so that what the user
// sees is what the status refresh asks for.
class WaybillDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using PaintedHook = std::function<void(int row, const protocol::TClientMsg& msg)>;

    WaybillDelegate(const WaybillTableModel& model, QObject* parent = nullptr);
    void set_on_painted(PaintedHook hook) { _on_painted = std::move(hook); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const WaybillTableModel& _model;
    PaintedHook _on_painted;
};

} // namespace ui
