#include "ui/waybills/waybill_delegate.h"

#include "ui/waybills/waybill_table_model.h"

#include <QPainter>

namespace ui {

WaybillDelegate::WaybillDelegate(const WaybillTableModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , _model(model)
{
}

void WaybillDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const protocol::TClientMsg* msg = _model.msg_at(index.row()); msg && _on_painted)
        _on_painted(index.row(), *msg);
    QStyledItemDelegate::paint(painter, option, index);
}

} // namespace ui
