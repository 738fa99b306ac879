/*
 * Checks make_split_legs, which cuts a transfer waybill at its second station into two new
 * waybills: a concluded first leg up to that station and a rest from it on. It gives no legs when
 * the route is too short. transfer() builds the input with a state, a deal user, both addresses
 * and a pickup, send and ready-for-transfer history, and expect_no_history checks that none of
 * that history reaches a leg. The second argument is the approving station's county, which names
 * the place where the legs meet.
 */
#include "view_fixture.h"

#include "ui/waybills/transfer_split.h"

using namespace view_test;

namespace {

constexpr std::int32_t shanghai = 310100, nanjing = 320100, beijing = 110100, hangzhou = 330100;
// The approving station's county: 鼓楼区 of 南京.
constexpr std::int32_t gulou = 320106;

protocol::TClientMsg transfer(std::string path, std::vector<std::int32_t> ids)
{
    // State 11 and the four history fields are what neither leg may carry over.
    auto m = waybill({.path = std::move(path),
                      .path_city_id = std::move(ids),
                      .statue = 11,
                      .station_from = "A",
                      .station_to = "B",
                      .city_id = shanghai,
                      .city_id_end = nanjing});
    m.set_deal_user_id(1005);
    m.set_fromcity1("上海市");
    m.set_tocity1("北京市");
    m.set_sendaddr("川沙路50号");
    m.set_recaddr("朝阳北路15号");
    m.set_cmd(protocol::reply_get_msg);
    // What the shown waybill went through before its split.
    m.mutable_rec().time_pickup = 46023.1;
    m.mutable_rec().time_send = 46023.2;
    m.mutable_rec().time_ready_for_tran = 46023.3;
    m.mutable_rec().oper_code_send = 7;
    return m;
}

// A leg's track begins with its own publishing: none of the split waybill's states comes with it.
void expect_no_history(const protocol::TClientMsg& leg)
{
    EXPECT_EQ(leg.time_pickup(), 0);
    EXPECT_EQ(leg.time_send(), 0);
    EXPECT_EQ(leg.time_ready_for_tran(), 0);
    EXPECT_EQ(leg.rec().oper_code_send, 0);
}

TEST(TransferSplit, FourStationsGiveAConcludedFirstLegAndAnOpenTransferRest)
{
    // The waybill's default id 500001 becomes the first leg's prior_msg_id, which links the leg to
    // the split waybill; the rest gets -1.
    auto legs = ui::make_split_legs(transfer("A->B->C->D", {shanghai, nanjing, beijing, hangzhou}), gulou);
    ASSERT_TRUE(legs);
    const auto& f = *legs->first;
    EXPECT_EQ(f.cmd(), protocol::cmd_add_msg);
    EXPECT_EQ(f.prior_msg_id(), 500001);
    EXPECT_EQ(f.next_msg_id(), -1);
    // The first leg keeps the first two stations and city ids, stays concluded with the same deal
    // user, and gets type 3 and state 0. Its receiving place becomes the approving county's full
    // name, and its receiving address is emptied.
    EXPECT_EQ(f.path(), "A->B");
    EXPECT_EQ(f.path_city_id, (std::vector<std::int32_t>{shanghai, nanjing}));
    EXPECT_TRUE(f.is_deal());
    EXPECT_EQ(f.deal_user_id(), 1005);
    EXPECT_EQ(f.type_id(), 3);
    EXPECT_EQ(f.statue(), 0);
    EXPECT_EQ(f.city_id(), shanghai);
    EXPECT_EQ(f.city_id_end(), nanjing);
    EXPECT_EQ(f.station_from(), "A");
    EXPECT_EQ(f.station_to(), "B");
    EXPECT_EQ(f.tocity1(), "江苏省南京市鼓楼区");
    EXPECT_EQ(f.recaddr(), "");
    EXPECT_EQ(f.sendaddr(), "川沙路50号");

    const auto& s = *legs->second;
    EXPECT_EQ(s.prior_msg_id(), -1);
    // The rest starts at B with the remaining three stations, so it is type 4, open, and keeps
    // state 11. Its cities run from nanjing to the next station's beijing, its sending place is
    // the county name, and its sending address is emptied.
    EXPECT_EQ(s.path(), "B->C->D");
    EXPECT_EQ(s.path_city_id, (std::vector<std::int32_t>{nanjing, beijing, hangzhou}));
    EXPECT_FALSE(s.is_deal());
    EXPECT_EQ(s.deal_user_id(), 0);
    EXPECT_EQ(s.type_id(), 4);
    EXPECT_EQ(s.statue(), 11);
    EXPECT_EQ(s.city_id(), nanjing);
    EXPECT_EQ(s.city_id_end(), beijing);
    EXPECT_EQ(s.station_from(), "B");
    EXPECT_EQ(s.station_to(), "C");
    EXPECT_EQ(s.fromcity1(), "江苏省南京市鼓楼区");
    EXPECT_EQ(s.sendaddr(), "");
    EXPECT_EQ(s.recaddr(), "朝阳北路15号");
    expect_no_history(f);
    expect_no_history(s);
}

// A county that is not one of the approving station's city (none known, or a wrong one) is not
// named: the legs name the city alone.
TEST(TransferSplit, WithoutACountyOfTheirCityTheLegsNameTheCity)
{
    // A county of 0 and a county outside nanjing both give the province and city name alone.
    for (std::int32_t county : {0, 310115}) {
        auto legs = ui::make_split_legs(transfer("A->B->C", {shanghai, nanjing, beijing}), county);
        ASSERT_TRUE(legs);
        EXPECT_EQ(legs->first->tocity1(), "江苏省南京市") << county;
        EXPECT_EQ(legs->second->fromcity1(), "江苏省南京市") << county;
    }
}

TEST(TransferSplit, ThreeStationsLeaveAnOpenDirectRest)
{
    // A rest of only two stations, B->C, becomes an open direct waybill: type 3 and state 0
    // instead of the transfer state.
    auto legs = ui::make_split_legs(transfer("A->B->C", {shanghai, nanjing, beijing}), gulou);
    ASSERT_TRUE(legs);
    EXPECT_EQ(legs->second->path(), "B->C");
    EXPECT_EQ(legs->second->type_id(), 3);
    EXPECT_EQ(legs->second->statue(), 0);
    EXPECT_EQ(legs->second->station_from(), "B");
    EXPECT_EQ(legs->second->station_to(), "C");
}

TEST(TransferSplit, ARouteWithoutAStationBetweenItsEndsGivesNoLegs)
{
    // Each route here lacks three stations in its path or in its city ids, including "_" with no
    // ids at all.
    EXPECT_FALSE(ui::make_split_legs(transfer("A->B", {shanghai, nanjing}), gulou));
    EXPECT_FALSE(ui::make_split_legs(transfer("A->B->C", {shanghai, nanjing}), gulou));
    EXPECT_FALSE(ui::make_split_legs(transfer("A", {shanghai, nanjing}), gulou));
    EXPECT_FALSE(ui::make_split_legs(transfer("A->B", {shanghai}), gulou));
    EXPECT_FALSE(ui::make_split_legs(transfer("_", {}), gulou));
}

} // namespace
