// The tool bar and the menu. Each dialog opens afresh, without owner, modally, and goes
// when it closes; the publish form alone is kept and reused.
#include "ui/main/frm_main.h"

#include "datamodule/build_settings.h"
#include "datamodule/tdm.h"
#include "platform/paths.h"
#include "ui/main/frm_user_info.h"
#include "ui/station/frm_car_list.h"
#include "ui/station/frm_driver_list.h"
#include "ui/station/frm_my_path.h"
#include "ui/station/frm_oper_list.h"
#include "ui/station/frm_path_search.h"
#include "ui/station/frm_path_search_ex.h"
#include "ui/update/upgrade.h"
#include "ui/waybills/frm_upload.h"
#include "ui_frm_main.h"

#include <QMenu>

namespace ui {
namespace {

template <class Dialog> void open_dialog(datamodule::TDM& dm)
{
    Dialog dialog(dm);
    dialog.exec();
}

} // namespace

void TFrm_main::connect_commands()
{
    ui_->N3->menuAction()->setVisible(false);
    connect(ui_->SpeedButton_path_search_ex, &QToolButton::clicked, this, &TFrm_main::SpeedButton_path_search_exClick);
    connect(ui_->SpeedButton2, &QToolButton::clicked, this, &TFrm_main::SpeedButton2Click);
    connect(ui_->SpeedButton7, &QToolButton::clicked, this, &TFrm_main::SpeedButton7Click);
    connect(ui_->SpeedButton4, &QToolButton::clicked, this, &TFrm_main::SpeedButton4Cick);
    connect(ui_->SpeedButton5, &QToolButton::clicked, this, &TFrm_main::SpeedButton5Click);
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, &TFrm_main::SpeedButton1Click);
    connect(ui_->SpeedButton3, &QToolButton::clicked, this, &TFrm_main::SpeedButton3Click);
    connect(ui_->N2, &QMenu::aboutToShow, this, &TFrm_main::N2Click);
    connect(ui_->N12, &QAction::triggered, this, &TFrm_main::N12Click);
    connect(ui_->N4, &QAction::triggered, this, &TFrm_main::Button1Click);
    connect(ui_->N9, &QAction::triggered, this, &TFrm_main::Button2Click);
    connect(ui_->N8, &QAction::triggered, this, &TFrm_main::SpeedButton_path_search_exClick);
    connect(ui_->N7, &QAction::triggered, this, &TFrm_main::SpeedButton7Click);
    connect(ui_->N10, &QAction::triggered, this, &TFrm_main::N10Click);
    connect(ui_->N1, &QAction::triggered, this, &TFrm_main::N1Click);
    connect(ui_->Action21, &QAction::triggered, this, &TFrm_main::Action1Execute);
}

void TFrm_main::SpeedButton_path_search_exClick()
{
    open_dialog<TFrm_path_search_ex>(dm_);
}

void TFrm_main::SpeedButton2Click()
{
    open_dialog<TFrm_my_path>(dm_);
}

void TFrm_main::SpeedButton7Click()
{
    open_dialog<TFrm_oper_list>(dm_);
}

void TFrm_main::SpeedButton4Cick()
{
    open_dialog<TFrm_driver_list>(dm_);
}

void TFrm_main::SpeedButton5Click()
{
    open_dialog<TFrm_car_list>(dm_);
}

void TFrm_main::SpeedButton1Click()
{
    do_add_msg_huoyuan();
}

void TFrm_main::SpeedButton3Click()
{
    open_dialog<TFrm_path_search>(dm_);
}

// The settings menu offers no settings yet; opening it does nothing more.
void TFrm_main::N2Click()
{
}

void TFrm_main::N12Click()
{
    open_dialog<Tfrm_User_Info>(dm_);
}

void TFrm_main::Button1Click()
{
    do_add_msg_huoyuan();
}

void TFrm_main::Button2Click()
{
    SpeedButton2Click();
}

// Once the updater runs, the program ends as if the user had closed it, so that the
// updater can replace its file.
void TFrm_main::N10Click()
{
    UpgradeSettings settings;
    settings.program_path = platform::own_executable_path();
    settings.base_url = std::string("http://") + datamodule::update_server;
    settings.terminate = [this] { do_close(); };
    check_upgrade(settings);
}

// There is no help to show.
void TFrm_main::N1Click()
{
}

void TFrm_main::Action1Execute()
{
    do_close();
}

// The publish form keeps the goods typed last time; the sender is preset afresh.
void TFrm_main::do_add_msg_huoyuan()
{
    if (!Frm_upload)
        Frm_upload = new TFrm_upload(dm_, this);
    Frm_upload->reset();
    const auto& settings = dm_.local_setting();
    Frm_upload->set_from_city(QString::fromStdString(settings.value("login_city_id")));
    const std::string address = settings.value("login_address_id");
    if (!address.empty())
        Frm_upload->set_from_address_id(QString::fromStdString(address));
    Frm_upload->exec();
}

} // namespace ui
