#include "ui/waybills/waybill_delegate.h"

#include "ui/waybills/waybill_table_model.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <limits>

namespace ui {

WaybillDelegate::WaybillDelegate(const WaybillTableModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , _model(model)
{
    // Rows that came or went move the others: what was painted in a row is no longer known.
    auto forget_all = [this] { _painted_texts.clear(); };
    connect(&model, &QAbstractItemModel::rowsInserted, this, forget_all);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, forget_all);
    connect(&model, &QAbstractItemModel::modelReset, this, forget_all);
}

void WaybillDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const protocol::TClientMsg* msg = _model.msg_at(index.row()); msg && _on_painted)
        _on_painted(index.row(), *msg);
    // Painted as the base class paints, keeping the text it puts on screen.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    _painted_texts[{index.row(), index.column()}] = cell.text;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

bool WaybillDelegate::shows(const QModelIndex& index, const QString& text) const
{
    auto painted = _painted_texts.find({index.row(), index.column()});
    return painted != _painted_texts.end() && painted->second == text;
}

void WaybillDelegate::forget_rows_outside(int first, int last)
{
    _painted_texts.erase(_painted_texts.begin(), _painted_texts.lower_bound({first, 0}));
    _painted_texts.erase(_painted_texts.upper_bound({last, std::numeric_limits<int>::max()}), _painted_texts.end());
}

} // namespace ui
