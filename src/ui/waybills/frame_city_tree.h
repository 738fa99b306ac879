#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QTreeWidgetItem;

namespace datamodule {
class TDM;
}

namespace Ui {
class TFrame_city_tree;
}

namespace ui {

// The tree of provinces, cities and counties from which the user picks the feed's place.
class TFrame_city_tree : public QWidget {
    Q_OBJECT

public:
    explicit TFrame_city_tree(QWidget* parent = nullptr);
    ~TFrame_city_tree() override;

    // on_select_city runs after a city or county has been chosen.
    void attach(datamodule::TDM& dm, std::function<void()> on_select_city = {});

    // Selects the city of the code the text holds, as if the user had chosen it; an empty or
    // non-numeric text picks the first city of the first province.
    void select_city(const QString& id);
    void goto_city(std::int32_t id);
    // The page caption: the chosen place's names.
    QString caption() const;

private:
    void make_tree();
    void fill_province(QTreeWidgetItem* province);
    void TreeView1Click();
    void select_city_node();
    void select_xian_node();

    std::unique_ptr<Ui::TFrame_city_tree> _ui;
    datamodule::TDM* _dm = nullptr;
    std::function<void()> _on_select_city;
};

} // namespace ui
