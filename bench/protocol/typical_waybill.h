#pragma once

#include "protocol/msg.h"

namespace bench_support {

// A waybill as a station typically fills it: every text in Chinese, a three-leg route.
inline void fill_typical_waybill(protocol::TMsg& m)
{
    m.set_msg("钢材 20 件，需防雨");
    m.set_station("上海浦东货运站");
    m.set_station_from("上海浦东货运站");
    m.set_station_to("南京江宁货运站");
    m.set_path("上海浦东货运站->南京江宁货运站->北京朝阳货运站");
    m.set_fromcity1("上海市市辖区浦东新区");
    m.set_sendaddr("川沙路 1234 号");
    m.set_tocity1("北京市市辖区朝阳区");
    m.set_recaddr("建国路 88 号 3 号楼");
    m.set_goodsunit("件");
    m.set_goodsname("钢材");
    m.set_sendname("张三");
    m.set_sendtel("13800000000");
    m.set_recname("李四");
    m.set_rectel("13900000000");
    m.path_city_id = {310100, 320100, 110100};
}

} // namespace bench_support
