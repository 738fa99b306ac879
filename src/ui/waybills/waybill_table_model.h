#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

namespace protocol {
class TClient;
class TClientMsg;
} // namespace protocol

namespace ui {

// The one model behind every waybill grid. It borrows a list of the server client (the city
// feed or its county subset) or of a search frame and never copies a waybill; texts are
// computed when a cell is asked for, so state changes show at the next repaint.
//
// Each row stands for one waybill, by its id, from one take of the list to the next: a
// waybill that left the list meanwhile shows an empty row, and one that came has no row yet.
// A take tells the views which rows came and went, so that the selection and a press in
// progress stay on their waybills; only a list replaced whole is a model reset.
class WaybillTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using CityList = std::deque<std::unique_ptr<protocol::TClientMsg>>;
    using XianList = std::deque<protocol::TClientMsg*>;
    using SearchList = std::deque<std::shared_ptr<protocol::TClientMsg>>;

    enum Column { col_id, col_from, col_to, col_goods, col_state, col_tel, column_count };

    explicit WaybillTableModel(QObject* parent = nullptr);

    // The station whose view of a waybill's state the state column shows.
    void set_client(const protocol::TClient* client) { _client = client; }

    // The feed's lists are kept oldest first and are shown newest first.
    void bind_newest_last(const CityList& list);
    void bind_newest_last(const XianList& list);
    // A search frame's own list, shown in its order.
    void bind_in_order(const SearchList& list);
    // The bound list holds other waybills now: a model reset.
    void take_whole_list();
    // Tells the views the rows that the bound list lost and gained since the last take.
    void take_changes();

    // The waybill a row shows, or none (its waybill left the list since the last take).
    const protocol::TClientMsg* msg_at(int row) const;
    // The number of waybills in the bound list now (the row count may lag behind it).
    int list_count() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A row without a waybill can be neither chosen nor highlighted.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of one cell of a waybill.
    QString cell_text(const protocol::TClientMsg& msg, int column) const;
    // Tells the views that a cell's text may no longer be the one they show.
    void text_changed(const QModelIndex& index) { emit dataChanged(index, index, {Qt::DisplayRole}); }

private:
    using Source = std::variant<std::monostate, const CityList*, const XianList*, const SearchList*>;
    // A row's waybill, and where it stood in the list at the last take: the place to look
    // first, as lists mostly change at their ends.
    struct Row {
        std::int64_t id;
        std::size_t at;
    };

    void bind(Source source, bool newest_last);
    // The ids of the list's waybills in row order.
    std::vector<std::int64_t> ids_in_row_order() const;
    std::size_t list_index(std::size_t row, std::size_t count) const;
    const protocol::TClientMsg* listed(std::size_t i) const;
    const protocol::TClientMsg* find(const Row& row) const;
    bool take_changes_at_ends(const std::vector<std::int64_t>& now);
    void take_changes_anywhere(const std::vector<std::int64_t>& now);
    void remove_rows_not_in(const std::unordered_map<std::int64_t, std::size_t>& listed_ids);
    void insert_rows_from(const std::vector<std::int64_t>& ids);
    void insert_rows(std::size_t row, const std::vector<std::int64_t>& ids, std::size_t first, std::size_t end);
    void note_places();

    const protocol::TClient* _client = nullptr;
    Source _source;
    bool _newest_last = false;
    // An empty list still shows one empty row.
    std::vector<Row> _rows;
};

} // namespace ui
