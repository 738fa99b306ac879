/*
 * Declares the dialog that searches routes by start and end station name.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_path_search;
}

namespace ui {

class TFrm_search_station;

// "路线查询" by start and end station name.
class TFrm_path_search : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_path_search(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_path_search() override;

    // Searches with what the two edits show; it is public, so it can run without the button.
    void do_search();

    // Gives callers the shared station picker.
    TFrm_search_station& station_picker() { return *_Frm_search_station; }

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_path_search> ui_;
    TFrm_search_station* _Frm_search_station = nullptr;
};

} // namespace ui
