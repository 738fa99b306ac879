#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_path_search_ex;
}

class QLineEdit;

namespace ui {

class TFrm_search_address;
class TFrm_search_station;

// "路线查询" by start and end place (a city) and station name.
class TFrm_path_search_ex : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_path_search_ex(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_path_search_ex() override;

    void do_search();

    QString city_id_begin; // decimal code of the start city; empty until one is picked
    QString city_id_end;   // decimal code of the end city; empty until one is picked

    TFrm_search_station& station_picker() { return *_Frm_search_station; }
    TFrm_search_address& start_city_picker() { return *_Frm_search_address_send; }
    TFrm_search_address& end_city_picker() { return *_Frm_search_address_receive; }

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button_begin_sClick();
    void Button_end_sClick();
    // Picks a city for one end of the route: its code, its place text, and no station yet.
    void pick_city(TFrm_search_address& picker, QString& city_id, QLineEdit& place, QLineEdit& station);
    // Picks a station for one end of the route, with its city.
    void pick_station(QString& city_id, QLineEdit& place, QLineEdit& station);

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_path_search_ex> ui_;
    TFrm_search_station* _Frm_search_station = nullptr;
    TFrm_search_address* _Frm_search_address_send = nullptr;
    TFrm_search_address* _Frm_search_address_receive = nullptr;
};

} // namespace ui
