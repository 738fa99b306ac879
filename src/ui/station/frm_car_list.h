#pragma once

#include "ui/station/frm_record_list.h"

namespace ui {

// "我的车辆": the vehicles of the user's account.
class TFrm_car_list : public TFrm_record_list {
    Q_OBJECT
public:
    explicit TFrm_car_list(datamodule::TDM& dm, QWidget* parent = nullptr);

protected:
    bool edit_record(const SelectedRecord* selected) override;
};

} // namespace ui
