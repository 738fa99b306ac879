#pragma once

#include "ui/waybills/frame_action.h"

#include <QDialog>
#include <QString>

#include <memory>

class QObject;

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_upload;
}

namespace ui {

class TFrame_msg;

// "发布运单": the entry frame in a window of its own. The main window creates it once and,
// before each showing, resets it and fixes the sender city to the user's own.
class TFrm_upload : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_upload(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_upload() override;

    void reset();
    void set_from_city(const QString& city_id);
    void set_from_address_id(const QString& address_id);
    void set_mode_read();

    TFrame_msg& frame();

private:
    void FormCreate();
    void do_frame_action(QObject* sender, FrameAction action, const QString& v);

    std::unique_ptr<Ui::TFrm_upload> ui_;
};

} // namespace ui
