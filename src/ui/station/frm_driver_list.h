#pragma once

#include "ui/station/frm_record_list.h"

namespace ui {

// "我的司机": the drivers of the user's account.
class TFrm_driver_list : public TFrm_record_list {
    Q_OBJECT
public:
    explicit TFrm_driver_list(datamodule::TDM& dm, QWidget* parent = nullptr);

protected:
    bool edit_record(const SelectedRecord* selected) override;
};

} // namespace ui
