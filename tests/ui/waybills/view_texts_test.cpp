/*
 * Checks the texts the waybill view builds. goods_text is built from the counts, the non-zero
 * amounts and the pickup type. sender_text and receiver_text mask the parties until the waybill is
 * concluded. vehicle_text reads fixed-size character fields. Each case starts from the fixture's
 * default waybill.
 */
#include "view_fixture.h"

#include "ui/waybills/msg_view_texts.h"

#include <cstring>

using namespace view_test;

namespace {

protocol::TClientMsg goods(double weight, double volume, double fee, double insured)
{
    auto m = waybill({});
    m.set_goodcount(20);
    m.set_goodsunit("箱");
    m.set_weight(weight);
    m.set_volume(volume);
    m.set_pay_fee(fee);
    m.set_sure_fee(insured);
    return m;
}

TEST(ViewTexts, GoodsShowOnlyTheAmountsThatAreSet)
{
    // Zero weight, fee and insured value leave their parts out, keeping only the volume; pickup
    // type 0 gives the self-delivery wording.
    EXPECT_EQ(ui::goods_text(goods(0, 12.5, 0, 0)), "货物名称: 20箱电子元件 总体积12.5立方米\n 发货方式:自送服务点");
    auto all = goods(300, 2.5, 600, 20000);
    all.set_addtion("轻放");
    // A note adds its own line, and pickup type 1 switches to the courier wording.
    all.set_pickup_type_1(1);
    EXPECT_EQ(ui::goods_text(all), "货物名称: 20箱电子元件 总重量300公斤 总体积2.5立方米 运费600元 "
                                   "保价20000元\n注意事项: 轻放 发货方式:收派员上门");
}

struct PartyCase {
    const char* name;
    bool concluded;
    const char* sendtel;
    const char* sendaddr;
    const char* sender;
    const char* receiver;
};

// Without a phone and an address, the phone part and the detail line are dropped rather than
// masked; the receiver text carries no phone in any case.
const PartyCase party_cases[] = {
    {"masked_before_the_deal", false, "13700000001", "张江高科技园区",
     "发货人: ****** 联系电话: ******\n发货地址: 上海市\n详细地址: ******", "收货人: ******\n收货货地址: 南京市\n"},
    {"masked_without_phone_or_address", false, "", "", "发货人: ******\n发货地址: 上海市\n",
     "收货人: ******\n收货货地址: 南京市\n"},
    {"shown_once_concluded", true, "13700000001", "张江高科技园区",
     "发货人: 张伟 联系电话: 13700000001\n发货地址: 上海市\n详细地址: 张江高科技园区",
     "收货人: 刘洋\n收货货地址: 南京市\n"},
};

struct PartyTexts : ::testing::TestWithParam<PartyCase> {};

TEST_P(PartyTexts, MaskNamesPhonesAndAddressesUntilConcluded)
{
    const auto& c = GetParam();
    auto m = waybill({});
    m.set_is_deal(c.concluded);
    m.set_sendtel(c.sendtel);
    m.set_sendaddr(c.sendaddr);
    m.set_fromcity1("上海市");
    m.set_tocity1("南京市");
    EXPECT_EQ(ui::sender_text(m), c.sender);
    EXPECT_EQ(ui::receiver_text(m), c.receiver);
}

// The generator puts each case's name field into the test's name.
INSTANTIATE_TEST_SUITE_P(Table, PartyTexts, ::testing::ValuesIn(party_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewTexts, VehicleFieldsAreReadWholeAndStrippedOfPadding)
{
    auto m = waybill({});
    auto& r = m.mutable_rec();
    // Ten bytes: a leading space, the plate and two NULs, all of which the text trims away.
    std::memcpy(r.car_code, " A-D1234\0\0", 10);
    std::memset(r.driver_id, ' ', sizeof r.driver_id);
    std::memcpy(r.driver_id, "310115198503120011", 18);
    // A field filled to its last byte has no terminator; nothing past it may be read.
    std::memcpy(r.driver_name, "ABCDEFGHIJ", 10);
    // The name ends at its tenth byte, so the read is bounded by the field's size.
    EXPECT_EQ(ui::vehicle_text(m), "车牌号:A-D1234  司机身份证:310115198503120011\n  司机姓名:ABCDEFGHIJ");
}

} // namespace
