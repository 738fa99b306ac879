#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrm_my_path;
}

namespace ui {

class TFrm_my_path_edit;
struct RouteChange;

// "我的路线": the routes the user's station runs, kept on the server; reads them when created
// and again after every save and every delete that reached the server.
class TFrm_my_path : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_my_path(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_my_path() override;

    void get_data();
    // Selects the first row whose end station contains name.
    void goto_station(const QString& name);

    TFrm_my_path_edit& edit_dialog() { return *_Frm_my_path_edit; }

private:
    void FormCreate();
    void Button1Click();
    void Button_editClick();
    void Button2Click();
    void StringGrid1DblClick();
    // Shows the edit dialog prepared for line; on its OK saves the route and reloads.
    void edit_and_save(const QString& line);
    // Tells what went wrong and reads the list again when the change reached the server; true
    // when it did.
    bool tell_and_reload(const RouteChange& change);
    QString user() const;

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_my_path> ui_;
    TFrm_my_path_edit* _Frm_my_path_edit = nullptr;
};

} // namespace ui
