#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_my_path_edit;
}

namespace ui {

class TFrm_search_station;

// "路线": one route of the user's station, new or changed; the end station is picked with the
// station picker, which keeps its state for as long as this dialog lives.
class TFrm_my_path_edit : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_my_path_edit(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_my_path_edit() override;

    // Prepares a change of the route of this record line, or a new route when line is empty.
    void set_data(const QString& line);
    // The route record line of what the dialog shows.
    QString get_str() const;
    // The end station's name as the dialog shows it.
    QString end_station() const;

    TFrm_search_station& station_picker() { return *_Frm_search_station; }

private:
    void FormCreate();
    void Button5Click();
    void Button3Click();

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_my_path_edit> ui_;
    QString _id;
    std::int32_t _address_id_begin = 0;
    std::int32_t _address_id_end = 0;
    TFrm_search_station* _Frm_search_station = nullptr;
};

} // namespace ui
