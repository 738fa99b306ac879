#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <deque>
#include <memory>
#include <variant>

namespace protocol {
class TClient;
class TClientMsg;
} // namespace protocol

namespace ui {

// The one model behind every waybill grid. It borrows a list of the server client (the city
// feed or its county subset) or of a search frame and never copies a waybill; texts are
// computed when a cell is asked for, so state changes show at the next repaint.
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
    // Takes the row count afresh from the bound list: a model reset, whatever the list's size.
    void rebind();

    // The waybill a row shows, or none (a row left over after the list shrank).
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
    void bind(Source source, bool newest_last);

    const protocol::TClient* _client = nullptr;
    Source _source;
    bool _newest_last = false;
    // Fixed at each rebind; an empty list still shows one empty row.
    int _rows = 1;
};

} // namespace ui
