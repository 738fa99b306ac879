#pragma once

#include "datamodule/tdm.h"
#include "ui/pickers/route_lines.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFrm_path;
}

namespace ui {

// "选择中转路线": the routes of stations from the user's own station to a destination region,
// as the server proposes them; the chosen one is read back as names and as city codes.
class TFrm_path : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_path(datamodule::TDM& dm, QWidget* parent = nullptr);
    ~TFrm_path() override;

    // Preselects the destination by its names; runs no query (the first comes when shown).
    void set_to(const QString& province, const QString& city, const QString& county);
    // Queries the routes for the destination shown and lists them.
    void get_path();
    // The station limit the radio buttons give.
    int get_max_path() const;
    // The chosen route's station names joined by "->"; empty when no route is chosen.
    QString get_select_path() const;
    // The chosen route's city codes joined by ","; empty when no route is chosen.
    QString get_select_path_city_id() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void cboToCity1Change();
    void cboToCity2Change();
    void Button1Click();
    datamodule::PathOutcome query_routes() const;
    void list_routes(const datamodule::PathOutcome& reply);
    const RouteLine* selected_route() const;

    datamodule::TDM& dm_;
    std::unique_ptr<Ui::TFrm_path> ui_;
    bool activated_ = false;
    // A query waits with the event loop running, so a change made meanwhile asks again
    // once the answer is in rather than listing routes for a destination no longer shown.
    bool querying_ = false;
    bool query_again_ = false;
    // The routes of the last query, in the order of the list's lines.
    std::vector<RouteLine> _path;
};

} // namespace ui
