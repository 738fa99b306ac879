/*
 * Formats the detail texts of the waybill view: goods and amounts, sender, receiver, vehicle and
 * driver. Amounts of zero or below are left out. Names, phones and detail addresses show as ******
 * until the waybill is dealt; the city always shows. An empty phone or detail address leaves out
 * its whole part, label included.
 */
#include "ui/waybills/msg_view_texts.h"

#include "platform/ansi.h"
#include "protocol/client_msg.h"
#include "ui/common/typed_text.h"
#include "ui/common/utf8_text.h"

#include <string_view>

namespace ui {
namespace {

const QString mask = QStringLiteral("******");

// Numbers as the user writes them: no trailing zeros, up to 15 significant digits.
QString number(double v)
{
    // Example: 12.5 prints "12.5", 1000 prints "1000", and 0.1 + 0.2 prints "0.3", because 15
    // digits hide the binary remainder.
    return QString::number(v, 'g', 15);
}

void add_amount(QString& text, const char* label, double v, const char* unit)
{
    // Example: weight 12.5 with label " 总重量" adds " 总重量12.5公斤"; a weight of 0 adds nothing.
    if (v > 0)
        text += QString::fromUtf8(label) + number(v) + QString::fromUtf8(unit);
}

struct Party {
    const char* name_label;
    const char* city_label;
    std::string_view name;
    std::string_view tel;
    std::string_view city;
    std::string_view addr;
};

QString party_text(const Party& p, bool concluded)
{
    // The label always shows; only the value is masked until the deal.
    QString text = QString::fromUtf8(p.name_label) + (concluded ? to_qstring(p.name) : mask);
    if (!p.tel.empty())
        text += QStringLiteral(" 联系电话: ") + (concluded ? to_qstring(p.tel) : mask);
    text += QStringLiteral("\n") + QString::fromUtf8(p.city_label) + to_qstring(p.city) + QStringLiteral("\n");
    if (!p.addr.empty())
        text += QStringLiteral("详细地址: ") + (concluded ? to_qstring(p.addr) : mask);
    return text;
}

// The record's fixed character fields are padded with blanks or NULs on the wire.
template <std::size_t N> QString fixed_field(const char (&field)[N])
{
    // The view spans all N bytes, so a field with no terminator is still read within its bounds;
    // the converted text is then trimmed.
    return trim_blanks(QString::fromStdString(platform::ansi_to_utf8(std::string_view(field, N))));
}

} // namespace

QString goods_text(const protocol::TClientMsg& m)
{
    QString text = QStringLiteral("货物名称: ");
    // The count shows only when positive and runs straight into the unit and the name, with no
    // spaces between them.
    if (m.goodcount() > 0)
        text += QString::number(m.goodcount());
    text += to_qstring(m.goodsunit()) + to_qstring(m.goodsname());
    add_amount(text, " 总重量", m.weight(), "公斤");
    add_amount(text, " 总体积", m.volume(), "立方米");
    add_amount(text, " 运费", m.pay_fee(), "元");
    add_amount(text, " 保价", m.sure_fee(), "元");
    text += QStringLiteral("\n");
    if (!m.addtion().empty())
        text += QStringLiteral("注意事项: ") + to_qstring(m.addtion());
    // pickup_type_1 of 0 shows 自送服务点; any other value shows 收派员上门.
    text += QStringLiteral(" 发货方式:") +
            (m.pickup_type_1() == 0 ? QStringLiteral("自送服务点") : QStringLiteral("收派员上门"));
    return text;
}

QString sender_text(const protocol::TClientMsg& m)
{
    return party_text({"发货人: ", "发货地址: ", m.sendname(), m.sendtel(), m.fromcity1(), m.sendaddr()}, m.is_deal());
}

QString receiver_text(const protocol::TClientMsg& m)
{
    return party_text({"收货人: ", "收货货地址: ", m.recname(), m.rectel(), m.tocity1(), m.recaddr()}, m.is_deal());
}

QString vehicle_text(const protocol::TClientMsg& m)
{
    const auto& r = m.rec();
    return QStringLiteral("车牌号:") + fixed_field(r.car_code) + QStringLiteral("  司机身份证:") +
           fixed_field(r.driver_id) + QStringLiteral("\n  司机姓名:") + fixed_field(r.driver_name);
}

} // namespace ui
