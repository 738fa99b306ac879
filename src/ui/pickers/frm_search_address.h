#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_search_address;
}

namespace ui {

class TSpeedButton;

// The region picker: province, then city, then county, by clicking buttons. A host creates it
// once and reuses it; the pressed buttons and the result fields last from one showing to the
// next. After exec() returns Accepted the host reads city_id, address_id and get_address().
class TFrm_search_address : public QDialog {
    Q_OBJECT
public:
    // The picker reads only the built-in region directory; it takes the data module like every
    // dialog so that hosts create both pickers alike.
    explicit TFrm_search_address(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_search_address() override;

    QString address_1; // province name
    QString address_2; // city name
    QString address_3; // county name; empty when the city has no counties
    std::int32_t city_id = 0;
    // The county's code, or the city's when it has no counties; a city click with
    // only_select_city leaves it as it was.
    std::int32_t address_id = 0;
    // A city click ends the dialog, without a county level.
    bool only_select_city = false;

    // The chosen names run together, a name equal to the one before it left out.
    QString get_address() const;
    // Presses the province and the city whose code is the decimal text cid; an unknown or
    // empty cid presses nothing.
    void goto_city(const QString& cid);
    // Keeps the pressed province and city: their groups and every button not pressed in them
    // stop taking clicks, so only a county can still be chosen.
    void lock_province_and_city();
    void select_ok();

    void SpeedButton1Click(TSpeedButton* sender);
    void SpeedButton2Click(TSpeedButton* sender);
    void SpeedButton3Click(TSpeedButton* sender);

private:
    void FormCreate();
    void build_province_buttons();
    void build_city_buttons(std::int32_t province_id);
    void build_xian_buttons(std::int32_t city_code);
    void fit_scroll_area();

    std::unique_ptr<Ui::TFrm_search_address> ui_;
};

} // namespace ui
