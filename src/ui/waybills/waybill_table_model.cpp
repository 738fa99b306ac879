#include "ui/waybills/waybill_table_model.h"

#include "platform/date_time.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "ui/common/utf8_text.h"

namespace ui {

namespace {

const char* const captions[WaybillTableModel::column_count] = {"运单号",   "始发站", "终点站",
                                                               "货物信息", "状态",   "电话"};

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
    beginResetModel();
    _source = source;
    _newest_last = newest_last;
    _rows = std::max(list_count(), 1);
    endResetModel();
}

void WaybillTableModel::rebind()
{
    beginResetModel();
    _rows = std::max(list_count(), 1);
    endResetModel();
}

int WaybillTableModel::list_count() const
{
    return std::visit(
        [](auto list) -> int {
            if constexpr (std::is_same_v<decltype(list), std::monostate>)
                return 0;
            else
                return size_of(list);
        },
        _source);
}

const protocol::TClientMsg* WaybillTableModel::msg_at(int row) const
{
    return std::visit(
        [&](auto list) -> const protocol::TClientMsg* {
            if constexpr (std::is_same_v<decltype(list), std::monostate>) {
                return nullptr;
            } else {
                int count = size_of(list);
                int i = _newest_last ? count - 1 - row : row;
                if (row < 0 || i < 0 || i >= count)
                    return nullptr;
                return element(list, static_cast<std::size_t>(i));
            }
        },
        _source);
}

int WaybillTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _rows;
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
        return to_qstring(msg.get_to_address_short() + ' ' +
                          (msg.path_city_id.size() == 2 ? std::string(msg.station_to()) : msg.get_end_station()));
    case col_goods:
        if (!msg.interface_msgid().empty())
            return to_qstring(msg.msg());
        return to_qstring(std::string(msg.msg()) + '(' + std::string(msg.station()) + ' ' +
                          platform::date_time_text(msg.time(), "") + " [本地发布])");
    case col_state: return to_qstring(msg.get_msg_state(_client ? _client->user() : std::string()));
    case col_tel: return to_qstring(msg.rectel());
    default: return {};
    }
}

} // namespace ui
