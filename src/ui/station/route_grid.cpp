/*
 * Builds and fills the route grid: each record line becomes a row of start and end place with
 * station, mileage and departure time. The line itself goes into a hidden fifth column that
 * route_line_of_row reads back, so setup_route_grid must run before the grid is filled.
 */
#include "ui/station/route_grid.h"

#include "regions/region_directory.h"
#include "ui/common/typed_text.h"
#include "ui/station/blank_row.h"
#include "ui/station/record_line.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace ui {

namespace {

// Field positions in a route record line: 0 start region id, 1 start station, 2 end region id, 3
// end station, 4 mileage, 5 departure.
enum RouteField { start_id, start_name, end_id, end_name, mileage, departure };
// The hidden column's index, after the four shown ones.
constexpr int line_column = 4;

QString place_and_station(const RecordLine& route, int id_field, int name_field)
{
    // A region field that does not read as a whole number is looked up as 0.
    const auto city = regions::region_directory().get_full_city_name(whole_number_or_0(route.field(id_field)));
    return QString::fromStdString(city) + QLatin1Char(' ') + route.field(name_field);
}

void set_row(QTableWidget& grid, int row, const QStringList& cells)
{
    // setItem hands each new item to the grid, which deletes it when the cell is replaced or
    // cleared.
    for (int column = 0; column < cells.size(); ++column)
        grid.setItem(row, column, new QTableWidgetItem(cells[column]));
}

} // namespace

void setup_route_grid(QTableWidget& grid)
{
    grid.setColumnCount(line_column + 1);
    grid.setHorizontalHeaderLabels({QStringLiteral("始发站"), QStringLiteral("终点站"), QStringLiteral("里程"),
                                    QStringLiteral("发车时间"), QString()});
    // Widths of the four visible columns only; the hidden column keeps its default.
    const int widths[] = {217, 211, 64, 251};
    for (int column = 0; column < line_column; ++column)
        grid.setColumnWidth(column, widths[column]);
    grid.setColumnHidden(line_column, true);
    grid.setRowCount(1);
}

int fill_route_grid(QTableWidget& grid, const QString& reply)
{
    const QStringList lines = reply_lines(reply);
    if (lines.isEmpty()) {
        show_blank_row(grid);
        return 0;
    }
    // clearContents drops the previous rows' items before the row count is set to the new number
    // of lines.
    grid.clearContents();
    grid.setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const RecordLine route(lines[row]);
        // For a line "id1 TAB A TAB id2 TAB B TAB 1200 TAB 08:00 TAB" the row reads the city of
        // id1 with A, the city of id2 with B, 1200 and 08:00, and the whole line sits in the
        // hidden column.
        set_row(grid, row,
                {place_and_station(route, start_id, start_name), place_and_station(route, end_id, end_name),
                 route.field(mileage), route.field(departure), lines[row]});
    }
    return static_cast<int>(lines.size());
}

QString route_cell(const QTableWidget& grid, int row, int column)
{
    const auto* item = grid.item(row, column);
    // A cell never filled has no item, so it reads as empty.
    return item ? item->text() : QString();
}

QString route_line_of_row(const QTableWidget& grid, int row)
{
    return route_cell(grid, row, line_column);
}

QString region_label(std::int32_t id)
{
    const auto names = regions::region_directory().get_address_names(id);
    return QStringLiteral("(%1 %2 %3)")
        .arg(QString::fromStdString(names.province), QString::fromStdString(names.city),
             QString::fromStdString(names.county));
}

void use_route_font(QWidget& dialog)
{
    QFont font = dialog.font();
    // Only the pixel size changes; the rest of the dialog's font is kept.
    font.setPixelSize(15);
    dialog.setFont(font);
}

} // namespace ui
