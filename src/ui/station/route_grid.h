#pragma once

#include <QString>

#include <cstdint>

class QTableWidget;
class QWidget;

namespace ui {

// The route grid of the own routes and of both route searches: start, end, mileage and
// departure time, and a hidden fifth column that keeps each row's whole record line.
void setup_route_grid(QTableWidget& grid);

// Shows one route record line a row and returns the number of lines; a reply without lines
// leaves one empty row. Short lines show what they hold and leave the rest empty.
int fill_route_grid(QTableWidget& grid, const QString& reply);

// The text of a cell, empty where the grid has none.
QString route_cell(const QTableWidget& grid, int row, int column);
// The hidden record line of a row.
QString route_line_of_row(const QTableWidget& grid, int row);

// Province, city and county of a code between brackets, blank-separated; an unknown code
// gives the brackets with two blanks.
QString region_label(std::int32_t id);

// The route dialogs are laid out for this font size.
void use_route_font(QWidget& dialog);

} // namespace ui
