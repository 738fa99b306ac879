/*
 * Turns the entry frame's input into a new waybill message and decides whether it may be
 * published. entry_refusal checks the input before anything is built. fill_waybill then writes
 * every field, turning numbers that do not parse into 0, and calls apply_route. apply_route sets
 * the type, status, end city and stations from the route's city codes and its "->"-joined station
 * names. size_refusal and end_city_refusal check the finished message, and every text goes into it
 * as UTF-8.
 */
#include "ui/waybills/entry_waybill.h"

#include "platform/text_split.h"
#include "protocol/client.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/waybill_states.h"
#include "ui/common/typed_input.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8_text.h"

#include <QRegularExpression>

#include <cmath>

namespace ui {

namespace {

// Every new waybill starts as direct; apply_route alone switches it to transfer.
constexpr std::int32_t direct_waybill = 3;
constexpr std::int32_t transfer_waybill = 4;
constexpr int max_phone_length = 30;

double number_or_0(const QString& s)
{
    // An empty or unparsable text becomes 0, and so does a value that parses to infinity or NaN:
    // "1.5" gives 1.5, "abc" gives 0.
    bool ok = false;
    double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

std::vector<std::int32_t> city_codes(const QString& joined)
{
    // A part that is not a whole number becomes 0 rather than being skipped, so codes keep their
    // places in the route.
    std::vector<std::int32_t> codes;
    for (const auto& part : platform::split_text(to_utf8(joined), ","))
        codes.push_back(whole_number_or_0(QString::fromStdString(part)));
    // The part after a trailing comma is dropped: "11,12," gives two codes, 11 and 12.
    if (joined.endsWith(','))
        codes.pop_back();
    return codes;
}

std::vector<std::string> station_names(std::string_view path)
{
    auto names = platform::split_text(path, "->");
    // Likewise "A->B->" gives two names, A and B.
    if (path.ends_with("->"))
        names.pop_back();
    return names;
}

// An extension may follow the number after "转" (13700000000转123).
bool is_phone(const QString& s)
{
    static const QRegularExpression phone(QStringLiteral("^[0-9 +\\-(),/转]*$"));
    // Empty passes. The length counts UTF-16 units, so each "转" counts as one of the 30.
    return s.size() <= max_phone_length && phone.match(s).hasMatch();
}

std::optional<QString> typed_value_refusal(const EntryInput& in)
{
    auto refusal = typed_refusal({{nullptr, QStringLiteral("货物数量"), in.goods_num, Typed::whole_number},
                                  {nullptr, QStringLiteral("货物单位"), in.goods_unit},
                                  {nullptr, QStringLiteral("货物名称"), in.goods_name},
                                  {nullptr, QStringLiteral("总重量"), in.weight, Typed::amount},
                                  {nullptr, QStringLiteral("总体积"), in.volume, Typed::amount},
                                  {nullptr, QStringLiteral("注意事项"), in.addition},
                                  {nullptr, QStringLiteral("发货人"), in.send_name},
                                  {nullptr, QStringLiteral("发货人联系电话"), in.send_tel},
                                  {nullptr, QStringLiteral("发货地址"), in.send_place},
                                  {nullptr, QStringLiteral("发货人详细地址"), in.send_addr},
                                  {nullptr, QStringLiteral("收货人"), in.rec_name},
                                  {nullptr, QStringLiteral("收货人联系电话"), in.rec_tel},
                                  {nullptr, QStringLiteral("收货地址"), in.rec_place},
                                  {nullptr, QStringLiteral("收货人详细地址"), in.rec_addr},
                                  {nullptr, QStringLiteral("运输路线"), in.path}});
    // Only the refusal's text is passed on.
    if (refusal)
        return refusal->text;
    return std::nullopt;
}

} // namespace

QString goods_text(const EntryInput& in)
{
    // Count, unit and name are joined without spaces: "3", "箱", "苹果" with weight "20" and remark
    // "易碎" give "3箱苹果,总重:20公斤,易碎".
    QString goods = in.goods_num + in.goods_unit + in.goods_name;
    if (!in.weight.isEmpty())
        goods += QStringLiteral(",总重:") + in.weight + QStringLiteral("公斤");
    if (!in.volume.isEmpty())
        goods += QStringLiteral(",体积:") + in.volume + QStringLiteral("方");
    if (!in.addition.isEmpty())
        goods += QStringLiteral(",") + in.addition;
    return trim_blanks(goods);
}

void fill_waybill(protocol::TClientMsg& msg, const EntryInput& in, std::int32_t user_id, const std::string& station)
{
    msg.set_id(0);
    msg.set_cmd(protocol::cmd_add_msg);
    msg.set_prior_msg_id(-1);
    msg.set_next_msg_id(-1);
    msg.set_type_id(direct_waybill);
    msg.set_user_id(user_id);
    msg.set_city_id(in.city_id_send);
    // A count that is not a whole number is sent as 0; entry_refusal checks it as a whole number
    // before this runs.
    msg.set_goodcount(whole_number_or_0(in.goods_num));
    msg.set_weight(number_or_0(in.weight));
    msg.set_volume(number_or_0(in.volume));
    msg.set_address_id_send(in.address_id_send);
    msg.set_address_id_receive(in.address_id_receive);
    msg.set_msg(to_utf8(goods_text(in)));
    msg.set_station(station);
    msg.set_path(to_utf8(in.path));
    msg.set_fromcity1(to_utf8(in.send_place));
    msg.set_sendaddr(to_utf8(in.send_addr));
    msg.set_tocity1(to_utf8(in.rec_place));
    msg.set_recaddr(to_utf8(in.rec_addr));
    msg.set_goodsunit(to_utf8(in.goods_unit));
    msg.set_goodsname(to_utf8(in.goods_name));
    msg.set_addtion(to_utf8(in.addition));
    msg.set_sendname(to_utf8(in.send_name));
    msg.set_sendtel(to_utf8(in.send_tel));
    msg.set_recname(to_utf8(in.rec_name));
    msg.set_rectel(to_utf8(in.rec_tel));
    // The codes must be set before apply_route, which reads them together with path().
    msg.path_city_id = city_codes(in.path_city_id);
    apply_route(msg);
}

void apply_route(protocol::TClientMsg& msg)
{
    // With zero or one code nothing below runs, so type, status, end city and stations stay as
    // they were.
    const auto k = msg.path_city_id.size();
    const auto names = station_names(msg.path());
    // Example: codes 11, 12, 13 with path "A->B->C" give a transfer waybill to city 12, from A to
    // B. With fewer than three names, the stations are left unset.
    if (k >= 3) {
        msg.set_type_id(transfer_waybill);
        msg.set_statue(protocol::state_wait_transfer);
        msg.set_city_id_end(msg.path_city_id[1]);
        if (names.size() >= 3) {
            msg.set_station_from(names[0]);
            msg.set_station_to(names[1]);
        }
    } else if (k == 2) {
        msg.set_statue(0);
        msg.set_city_id_end(msg.path_city_id[1]);
        // Stations are set only when the names match the two codes one for one.
        if (names.size() == 2) {
            msg.set_station_from(names[0]);
            msg.set_station_to(names[1]);
        }
    }
}

std::optional<QString> entry_refusal(const EntryInput& in)
{
    // The checks run in order and only the first refusal is shown.
    if (in.city_id_send < 1)
        return QStringLiteral("请选择发货城市！");
    if (in.path.isEmpty())
        return QStringLiteral("请选择车站路线！");
    if (auto refusal = typed_value_refusal(in))
        return refusal;
    if (!is_phone(in.send_tel))
        return QStringLiteral("发货人联系电话只能填写数字、空格、转和 + - ( ) , /，最多30个字符！");
    if (!is_phone(in.rec_tel))
        return QStringLiteral("收货人联系电话只能填写数字、空格、转和 + - ( ) , /，最多30个字符！");
    return std::nullopt;
}

std::optional<QString> size_refusal(const protocol::TClientMsg& msg)
{
    // A message exactly as large as the request buffer still passes.
    if (msg.serialised_size() > protocol::TClient::request_buffer_size)
        return QStringLiteral("运单文字过长，请删减货物、地址、备注等内容后再发布！");
    return std::nullopt;
}

std::optional<QString> end_city_refusal(const protocol::TClientMsg& msg)
{
    if (msg.city_id_end() < 1)
        return QStringLiteral("运输路线的终点城市不明，请点“选择路线”选择路线后再发布！");
    return std::nullopt;
}

} // namespace ui
