#include "ui/waybills/frame_msg_list.h"

#include "datamodule/tdm.h"
#include "protocol/client_msg.h"
#include "ui/waybills/waybill_delegate.h"

#include "ui_frame_msg_list.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

// Widths of the columns that do not stretch; the hidden phone column counts as -1 when
// the goods column takes the rest.
constexpr int column_widths[WaybillTableModel::column_count] = {138, 240, 240, 0, 80, -1};
// What the frame keeps free beside the columns (borders and scroll bar).
constexpr int frame_allowance = 30;

} // namespace

TFrame_msg_list::TFrame_msg_list(QWidget* parent)
    : QWidget(parent)
    , _ui(std::make_unique<Ui::TFrame_msg_list>())
    , _model(this)
    , _delegate(new WaybillDelegate(_model, this))
{
    _ui->setupUi(this);
    QTableView& view = grid();
    view.setModel(&_model);
    view.setItemDelegate(_delegate);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setMinimumSectionSize(row_height);
    view.verticalHeader()->setDefaultSectionSize(row_height);
    view.horizontalHeader()->setHighlightSections(false);
    view.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < WaybillTableModel::column_count; ++c)
        if (column_widths[c] > 0)
            view.setColumnWidth(c, column_widths[c]);
    view.setColumnHidden(WaybillTableModel::col_tel, true);
    _delegate->set_on_painted([this](int row, const protocol::TClientMsg& msg) { report_painted(row, msg); });
    view.viewport()->installEventFilter(this);
    connect(&_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { drop_current_in(first, last); });
    // Connected after the view's own handlers, which have taken the change in by then.
    connect(&_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rows_came(first, last - first + 1); });
    connect(&_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rows_went(first, last); });
    FrameResize();
}

TFrame_msg_list::~TFrame_msg_list() = default;

void TFrame_msg_list::attach(datamodule::TDM& dm)
{
    _dm = &dm;
    _model.set_client(&dm.client());
}

void TFrame_msg_list::set_on_painted(std::function<void(int, const protocol::TClientMsg&)> hook)
{
    _on_painted = std::move(hook);
}

QTableView& TFrame_msg_list::grid()
{
    return *_ui->StringGrid_msg_list;
}

const protocol::TClientMsg* TFrame_msg_list::current_msg() const
{
    QModelIndex current = _ui->StringGrid_msg_list->currentIndex();
    return current.isValid() ? _model.msg_at(current.row()) : nullptr;
}

void TFrame_msg_list::list_changed()
{
    _changes_untold = true;
    show_changes();
}

void TFrame_msg_list::show_changes()
{
    if (!_changes_untold || press_in_progress())
        return;
    _changes_untold = false;
    _model.take_changes();
}

bool TFrame_msg_list::press_in_progress() const
{
    return _press_time &&
           platform::milliseconds_between(platform::now(), *_press_time) < QApplication::doubleClickInterval();
}

bool TFrame_msg_list::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        _press_time = platform::now();
    else if (event->type() == QEvent::MouseButtonDblClick)
        _press_time.reset();
    return QWidget::eventFilter(watched, event);
}

// The view would make a neighbour current in place of a waybill that left, and a key or a
// later look would take that one for the chosen waybill.
void TFrame_msg_list::drop_current_in(int first, int last)
{
    const int current = grid().currentIndex().row();
    if (current >= first && current <= last)
        grid().selectionModel()->clear();
}

int TFrame_msg_list::scroll_step()
{
    return grid().verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : row_height;
}

// A reader scrolled away from the top keeps the rows in view while new ones come above them;
// at the top, the new rows show.
void TFrame_msg_list::rows_came(int first, int count)
{
    QScrollBar& bar = *grid().verticalScrollBar();
    const int at = bar.value();
    if (at == 0 || first > at / scroll_step())
        return;
    // The scroll range grows only at the view's next layout and would hold the move back.
    grid().doItemsLayout();
    bar.setValue(at + count * scroll_step());
}

void TFrame_msg_list::rows_went(int first, int last)
{
    QScrollBar& bar = *grid().verticalScrollBar();
    const int above = std::min(last + 1, bar.value() / scroll_step()) - first;
    if (above > 0)
        bar.setValue(bar.value() - above * scroll_step());
}

void TFrame_msg_list::refresh_visible_rows()
{
    QTableView& view = grid();
    // A grid that a repaint would not reach is left alone; it is painted whole when it shows.
    const QWindow* window = view.window()->windowHandle();
    const int first = view.rowAt(0);
    if (!view.isVisible() || !window || !window->isExposed() || first < 0)
        return;
    auto last_at = [](int at, int count) { return at >= 0 ? at : count - 1; };
    const int last = last_at(view.rowAt(view.viewport()->height() - 1), _model.rowCount());
    const int first_column = view.columnAt(0);
    const int last_column = last_at(view.columnAt(view.viewport()->width() - 1), _model.columnCount());
    for (int row = first; row <= last; ++row) {
        if (const protocol::TClientMsg* msg = _model.msg_at(row))
            report_painted(row, *msg);
        for (int column = first_column; column <= last_column; ++column) {
            QModelIndex cell = _model.index(row, column);
            if (!view.isColumnHidden(column) && !_delegate->shows(cell, cell.data().toString()))
                _model.text_changed(cell);
        }
    }
    _delegate->forget_rows_outside(first, last);
}

void TFrame_msg_list::report_painted(int row, const protocol::TClientMsg& msg)
{
    if (_dm)
        _dm->client().add_flow_no_refresh(msg.id());
    if (_on_painted)
        _on_painted(row, msg);
}

void TFrame_msg_list::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameResize();
}

// The goods column takes whatever width the other columns leave.
void TFrame_msg_list::FrameResize()
{
    const QTableView& view = *_ui->StringGrid_msg_list;
    int others = 0;
    for (int c = 0; c < WaybillTableModel::column_count; ++c)
        if (c != WaybillTableModel::col_goods)
            others += view.isColumnHidden(c) ? -1 : view.columnWidth(c);
    grid().setColumnWidth(WaybillTableModel::col_goods, std::max(0, width() - frame_allowance - others));
}

} // namespace ui
