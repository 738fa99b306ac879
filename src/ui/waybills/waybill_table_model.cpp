/*
 * Maps grid rows to the waybills of a borrowed list, one of three list kinds held in a variant.
 * Each row remembers a waybill id and its list index at the last take. take_changes compares the
 * list's current ids in row order against the rows. It first tries a cheap match at the ends, then
 * a general ordered match, and falls back to a model reset. Cells find their waybill by searching
 * outward from the remembered index, and texts are built only when a cell is asked for.
 */
#include "ui/waybills/waybill_table_model.h"

#include "platform/date_time.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "ui/common/utf8_text.h"

#include <algorithm>
#include <unordered_map>

namespace ui {

namespace {

const char* const captions[WaybillTableModel::column_count] = {"运单号",   "始发站", "终点站",
                                                               "货物信息", "状态",   "电话"};

// These overloads let the visitors below treat all three list kinds alike: city and search lists
// own their waybills, while the county list holds plain pointers.
template <class List> int size_of(const List* list)
{
    return static_cast<int>(list->size());
}

const protocol::TClientMsg* element(const WaybillTableModel::CityList* list, std::size_t i)
{
    return (*list)[i].get();
}

const protocol::TClientMsg* element(const WaybillTableModel::XianList* list, std::size_t i)
{
    return (*list)[i];
}

const protocol::TClientMsg* element(const WaybillTableModel::SearchList* list, std::size_t i)
{
    return (*list)[i].get();
}

} // namespace

WaybillTableModel::WaybillTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void WaybillTableModel::bind_newest_last(const CityList& list)
{
    bind(&list, true);
}

void WaybillTableModel::bind_newest_last(const XianList& list)
{
    bind(&list, true);
}

void WaybillTableModel::bind_in_order(const SearchList& list)
{
    bind(&list, false);
}

void WaybillTableModel::bind(Source source, bool newest_last)
{
    _source = source;
    _newest_last = newest_last;
    take_whole_list();
}

void WaybillTableModel::take_whole_list()
{
    beginResetModel();
    const std::vector<std::int64_t> ids = ids_in_row_order();
    _rows.clear();
    _rows.reserve(ids.size());
    // Each row's remembered place starts as its own list index.
    for (std::size_t r = 0; r < ids.size(); ++r)
        _rows.push_back({ids[r], list_index(r, ids.size())});
    endResetModel();
}

// The rows that stay keep their order: a list only loses waybills and gains new ones. A list
// whose waybills changed places, or that kept none of the rows, is taken whole.
void WaybillTableModel::take_changes()
{
    const std::vector<std::int64_t> now = ids_in_row_order();
    // rowCount reports one placeholder row for an empty model. Inserting into it or removing every
    // row would disagree with that count, so both cases become a reset.
    if (_rows.empty() || now.empty())
        take_whole_list();
    else if (!take_changes_at_ends(now))
        take_changes_anywhere(now);
}

// How lists mostly change, seen in row order: new waybills above the rows (the feed, a merge),
// or below them (a next page), and the oldest rows gone at the bottom (the feed's limit). Told
// without looking each waybill up; false, and nothing told, when the change is another.
bool WaybillTableModel::take_changes_at_ends(const std::vector<std::int64_t>& now)
{
    // Example, newest first: rows [5,4,3], now [7,6,5,4]. Waybill 5 is found at index 2, so above
    // is 2. The kept rows are 5 and 4, so kept is 2. Nothing follows them in now, so row 2
    // (waybill 3) is removed and 7 and 6 are inserted at the top.
    const auto first_kept = std::ranges::find(now, _rows.front().id);
    if (first_kept == now.end())
        return false;
    const auto above = static_cast<std::size_t>(first_kept - now.begin());
    std::size_t kept = 0;
    while (kept < _rows.size() && above + kept < now.size() && _rows[kept].id == now[above + kept])
        ++kept;
    const bool nothing_below = above + kept == now.size();
    // Rows lost at the bottom while new ones also appear below cannot be described here.
    if (kept < _rows.size() && !nothing_below)
        return false;
    if (kept < _rows.size()) {
        beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(_rows.size() - 1));
        _rows.resize(kept);
        endRemoveRows();
    }
    insert_rows(0, now, 0, above);
    // The top rows were inserted first, so _rows.size() already counts them.
    insert_rows(_rows.size(), now, above + kept, now.size());
    // Inserted rows carry place 0 until this renumbering.
    note_places();
    return true;
}

void WaybillTableModel::take_changes_anywhere(const std::vector<std::int64_t>& now)
{
    std::unordered_map<std::int64_t, std::size_t> row_now;
    row_now.reserve(now.size());
    for (std::size_t r = 0; r < now.size(); ++r)
        row_now.emplace(now[r], r);
    std::size_t kept = 0;
    std::size_t last_row_now = 0;
    for (const Row& row : _rows) {
        auto found = row_now.find(row.id);
        if (found == row_now.end())
            continue;
        // Kept waybills must appear in now in the same order as the rows; any swap means the
        // change cannot be told as removals and insertions.
        if (kept > 0 && found->second <= last_row_now) {
            take_whole_list();
            return;
        }
        last_row_now = found->second;
        ++kept;
    }
    if (kept == 0) {
        take_whole_list();
        return;
    }
    remove_rows_not_in(row_now);
    insert_rows_from(now);
    note_places();
}

void WaybillTableModel::remove_rows_not_in(const std::unordered_map<std::int64_t, std::size_t>& listed_ids)
{
    auto gone = [&](std::size_t r) { return !listed_ids.contains(_rows[r].id); };
    // Removal works from the bottom up, so the indices of runs not yet removed stay valid. Each
    // contiguous run is reported to the views in one step.
    for (std::size_t end = _rows.size(); end > 0;) {
        if (!gone(end - 1)) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && gone(first - 1))
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end - 1));
        _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(first),
                    _rows.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = first;
    }
}

// The rows left are the list's waybills in the same order, with gaps where new ones came.
void WaybillTableModel::insert_rows_from(const std::vector<std::int64_t>& ids)
{
    // The rows are a subsequence of ids here. Example: rows [A,C], ids [A,B,C,D]. At r=1, B
    // differs from C, so the run stops at C and B is inserted. At r=3 no rows remain, so D runs to
    // the end.
    for (std::size_t r = 0; r < ids.size();) {
        if (r < _rows.size() && _rows[r].id == ids[r]) {
            ++r;
            continue;
        }
        std::size_t end = r + 1;
        while (end < ids.size() && (r >= _rows.size() || ids[end] != _rows[r].id))
            ++end;
        insert_rows(r, ids, r, end);
        r = end;
    }
}

// Rows for the waybills ids[first] to ids[end - 1], from row `row` on.
void WaybillTableModel::insert_rows(std::size_t row, const std::vector<std::int64_t>& ids, std::size_t first,
                                    std::size_t end)
{
    if (first == end)
        return;
    // Qt takes an inclusive last row.
    beginInsertRows({}, static_cast<int>(row), static_cast<int>(row + end - first - 1));
    std::vector<Row> came;
    came.reserve(end - first);
    for (std::size_t i = first; i < end; ++i)
        came.push_back({ids[i], 0});
    _rows.insert(_rows.begin() + static_cast<std::ptrdiff_t>(row), came.begin(), came.end());
    endInsertRows();
}

void WaybillTableModel::note_places()
{
    for (std::size_t r = 0; r < _rows.size(); ++r)
        _rows[r].at = list_index(r, _rows.size());
}

std::vector<std::int64_t> WaybillTableModel::ids_in_row_order() const
{
    const auto count = static_cast<std::size_t>(list_count());
    std::vector<std::int64_t> ids(count);
    for (std::size_t r = 0; r < count; ++r)
        ids[r] = listed(list_index(r, count))->id();
    return ids;
}

std::size_t WaybillTableModel::list_index(std::size_t row, std::size_t count) const
{
    // Reverses the order for newest-last lists. With count 5, row 0 reads list index 4.
    return _newest_last ? count - 1 - row : row;
}

int WaybillTableModel::list_count() const
{
    return std::visit(
        [](auto list) -> int {
            // Nothing bound yet counts as an empty list.
            if constexpr (std::is_same_v<decltype(list), std::monostate>)
                return 0;
            else
                return size_of(list);
        },
        _source);
}

const protocol::TClientMsg* WaybillTableModel::listed(std::size_t i) const
{
    return std::visit(
        [i](auto list) -> const protocol::TClientMsg* {
            if constexpr (std::is_same_v<decltype(list), std::monostate>)
                return nullptr;
            else
                return element(list, i);
        },
        _source);
}

// Looked for around its place at the last take, nearest first: waybills that left the list
// or came at its front since have moved the others by as many places.
const protocol::TClientMsg* WaybillTableModel::find(const Row& row) const
{
    const auto count = static_cast<std::size_t>(list_count());
    if (count == 0)
        return nullptr;
    // The clamp keeps the start inside a list that has shrunk since the last take. With at 3 and
    // count 10, indices are checked in the order 3, 2, 4, 1, 5, and so on.
    const std::size_t at = std::min(row.at, count - 1);
    for (std::size_t d = 0; d <= at || at + d < count; ++d) {
        if (d <= at)
            if (const protocol::TClientMsg* m = listed(at - d); m->id() == row.id)
                return m;
        if (d > 0 && at + d < count)
            if (const protocol::TClientMsg* m = listed(at + d); m->id() == row.id)
                return m;
    }
    return nullptr;
}

const protocol::TClientMsg* WaybillTableModel::msg_at(int row) const
{
    // This covers the placeholder row of an empty model and rows past the end, which both yield no
    // waybill.
    if (row < 0 || static_cast<std::size_t>(row) >= _rows.size())
        return nullptr;
    return find(_rows[static_cast<std::size_t>(row)]);
}

int WaybillTableModel::rowCount(const QModelIndex& parent) const
{
    // At least one row, so an empty grid still shows a line.
    return parent.isValid() ? 0 : std::max(static_cast<int>(_rows.size()), 1);
}

int WaybillTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant WaybillTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const protocol::TClientMsg* msg = msg_at(index.row());
    return msg ? cell_text(*msg, index.column()) : QString();
}

Qt::ItemFlags WaybillTableModel::flags(const QModelIndex& index) const
{
    // Rows with no waybill get no flags, so they cannot be selected.
    return index.isValid() && msg_at(index.row()) ? QAbstractTableModel::flags(index) : Qt::NoItemFlags;
}

QVariant WaybillTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= column_count)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(captions[section]);
}

QString WaybillTableModel::cell_text(const protocol::TClientMsg& msg, int column) const
{
    switch (column) {
    case col_id: return to_qstring(protocol::msg_id_to_str(msg.time(), msg.id()));
    case col_from:
        if (msg.have_station_from())
            return to_qstring(msg.get_from_address_short() + ' ' + std::string(msg.station_from()));
        return to_qstring(msg.get_from_address_short());
    case col_to:
        // A route of exactly two cities shows its destination station; longer routes show the
        // route's end station.
        return to_qstring(msg.get_to_address_short() + ' ' +
                          (msg.path_city_id.size() == 2 ? std::string(msg.station_to()) : msg.get_end_station()));
    case col_goods:
        // A waybill with no interface message id gets a suffix with its station and time after its
        // goods text.
        if (!msg.interface_msgid().empty())
            return to_qstring(msg.msg());
        return to_qstring(std::string(msg.msg()) + '(' + std::string(msg.station()) + ' ' +
                          platform::date_time_text(msg.time(), "") + " [本地发布])");
    // Without a client, the state is computed for an empty user name.
    case col_state: return to_qstring(msg.get_msg_state(_client ? _client->user() : std::string()));
    case col_tel: return to_qstring(msg.rectel());
    default: return {};
    }
}

} // namespace ui
