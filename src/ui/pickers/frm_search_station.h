#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_search_station;
}

namespace ui {

class TSpeedButton;

// The station picker: province, city, a county filter, then one of the stations the server
// knows there. A host creates it once and reuses it, state included. After exec() returns
// Accepted the host reads city_id, address_3 (station name), address_id (station id) and
// get_address_city().
class TFrm_search_station : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_search_station(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_search_station() override;

    QString address_1; // province name
    QString address_2; // city name
    QString address_3; // the chosen station's name; empty until a station is clicked
    std::int32_t city_id = 0;
    // The chosen station's id as the server gave it; 0 when that text is no whole number.
    std::int32_t address_id = 0;

    // Province, city and station name, a name equal to the one before it left out.
    QString get_address() const;
    // Province and city.
    QString get_address_city() const;
    // Presses the province and the city whose code is the decimal text cid and loads the
    // whole city's stations; an unknown or empty cid presses nothing.
    void goto_city(const QString& cid);
    void select_ok();

    void SpeedButton1Click(TSpeedButton* sender);
    void SpeedButton2Click(TSpeedButton* sender);
    void SpeedButton3Click(TSpeedButton* sender);
    void SpeedButton4Click(TSpeedButton* sender);

private:
    void FormCreate();
    void build_province_buttons();
    void build_city_buttons(std::int32_t province_id);
    void build_xian_buttons(std::int32_t city_code);
    void build_station_buttons(const QString& city_code, const QString& county_name);
    void fit_scroll_area();

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_search_station> ui_;
};

} // namespace ui
