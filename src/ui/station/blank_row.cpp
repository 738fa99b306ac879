/*
 * Clears a grid down to one row of flagless items and drops the current cell and selection, so
 * nothing can be chosen.
 */
#include "ui/station/blank_row.h"

#include <QTableWidget>

namespace ui {

void show_blank_row(QTableWidget& grid)
{
    grid.clearContents();
    grid.setRowCount(1);
    for (int column = 0; column < grid.columnCount(); ++column) {
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::NoItemFlags);
        grid.setItem(0, column, item);
    }
    grid.setCurrentCell(-1, -1);
    grid.clearSelection();
}

} // namespace ui
