#pragma once

class QTableWidget;

namespace ui {

// Shows an empty list as the one blank row the grids keep: a row that can be neither chosen
// nor highlighted, and no current cell.
void show_blank_row(QTableWidget& grid);

} // namespace ui
