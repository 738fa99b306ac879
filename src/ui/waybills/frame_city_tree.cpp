/*
 * Lets the user pick a city or county from a province tree and passes the choice to the data
 * module. Only provinces are made at construction. fill_province adds a province's cities and
 * counties on its first expansion or search and tags each node with its code. A click, or
 * select_city, makes a node current; select_city_node or select_xian_node then sets the tab
 * caption. If attached, they change the client's place, report a settings failure, and call the
 * selection callback.
 */
#include "ui/waybills/frame_city_tree.h"

#include "datamodule/region_lists.h"
#include "datamodule/tdm.h"
#include "platform/string_list.h"
#include "regions/region_directory.h"
#include "regions/region_tree.h"
#include "ui/common/settings_failure.h"

#include "ui_frame_city_tree.h"

namespace ui {

namespace {

// Every city and county node carries the code of its place.
constexpr int code_role = Qt::UserRole;

QTreeWidgetItem* add_node(QTreeWidgetItem* parent, const std::string& name)
{
    // Passing the parent to the constructor appends the node to the parent's children.
    return new QTreeWidgetItem(parent, {QString::fromStdString(name)});
}

int level_of(const QTreeWidgetItem* item)
{
    // The level is the number of ancestors: province 0, city 1, county 2.
    int level = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

std::int32_t code_of(const QTreeWidgetItem* item)
{
    // A node without a code gives 0.
    return item->data(0, code_role).toInt();
}

} // namespace

TFrame_city_tree::TFrame_city_tree(QWidget* parent)
    : QWidget(parent)
    , _ui(std::make_unique<Ui::TFrame_city_tree>())
{
    _ui->setupUi(this);
    connect(_ui->TreeView1, &QTreeWidget::itemClicked, this, &TFrame_city_tree::TreeView1Click);
    connect(_ui->TreeView1, &QTreeWidget::itemExpanded, this, &TFrame_city_tree::fill_province);
    make_tree();
}

TFrame_city_tree::~TFrame_city_tree() = default;

void TFrame_city_tree::attach(datamodule::TDM& dm, std::function<void()> on_select_city)
{
    _dm = &dm;
    _on_select_city = std::move(on_select_city);
}

QString TFrame_city_tree::caption() const
{
    return _ui->PageControl1->tabText(_ui->PageControl1->indexOf(_ui->TabSheet1));
}

// Only the provinces are built at creation: three thousand city and county nodes would
// delay the program's first window. A province gets its cities when it is first opened or
// searched.
void TFrame_city_tree::make_tree()
{
    QTreeWidget& tree = *_ui->TreeView1;
    tree.clear();
    platform::StringList provinces;
    datamodule::fill_province_list(provinces);
    for (std::size_t p = 0; p < provinces.count(); ++p) {
        auto* province = new QTreeWidgetItem(&tree, {QString::fromStdString(provinces[p])});
        // ShowIndicator shows an arrow before the province has children, and also marks the
        // province as not yet filled.
        province->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TFrame_city_tree::fill_province(QTreeWidgetItem* province)
{
    // The policy is changed before any child is added, so a second expansion or a search never
    // adds the cities twice.
    if (province->parent() || province->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    province->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    platform::StringList cities;
    datamodule::fill_city_list(province->text(0).toStdString(), cities);
    for (std::size_t c = 0; c < cities.count(); ++c) {
        const auto* info = cities.object_as<const regions::TCityInformation*>(c);
        QTreeWidgetItem* city = add_node(province, cities[c]);
        // A city without information still gets a node but no code, so clicks on it do nothing and
        // select_city cannot find it.
        if (!info)
            continue;
        city->setData(0, code_role, info->id);
        for (const regions::PAddressInformation row : info->items)
            add_node(city, row->Name_Countys)->setData(0, code_role, row->id);
    }
}

void TFrame_city_tree::select_city(const QString& id)
{
    QTreeWidget& tree = *_ui->TreeView1;
    // A text that is not a number gives 0 and is treated as "0".
    const int n = id.toInt();
    QTreeWidgetItem* found = nullptr;
    if (n == 0) {
        if (tree.topLevelItemCount() > 0) {
            fill_province(tree.topLevelItem(0));
            // If the first province has no cities, child(0) is null and nothing is selected.
            found = tree.topLevelItem(0)->child(0);
        }
    } else if (const auto* city = regions::region_directory().get_city(n); city && city->parent_Province) {
        // Only the city's own province is built, so that a login does not build half the tree.
        const auto name = QString::fromStdString(city->parent_Province->name);
        // Without Qt::MatchRecursive only top-level items are searched, so a city named like its
        // province is not taken for the province.
        for (QTreeWidgetItem* province : tree.findItems(name, Qt::MatchExactly)) {
            fill_province(province);
            // Only cities are compared, so a county code never matches here; the first match ends
            // the search.
            for (int c = 0; c < province->childCount() && !found; ++c)
                if (code_of(province->child(c)) == n)
                    found = province->child(c);
        }
    }
    if (!found)
        return;
    // A found node is always a city, so its parent is the province to open.
    found->parent()->setExpanded(true);
    tree.setCurrentItem(found);
    tree.scrollToItem(found);
    select_city_node();
}

void TFrame_city_tree::goto_city(std::int32_t id)
{
    select_city(QString::number(id));
}

void TFrame_city_tree::TreeView1Click()
{
    const QTreeWidgetItem* item = _ui->TreeView1->currentItem();
    // Provinces and cities without information carry no code and are ignored.
    if (!item || !item->data(0, code_role).isValid())
        return;
    switch (level_of(item)) {
    case 1: select_city_node(); break;
    case 2: select_xian_node(); break;
    default: break;
    }
}

void TFrame_city_tree::select_city_node()
{
    const QTreeWidgetItem* node = _ui->TreeView1->currentItem();
    QString prov = node->parent()->text(0);
    QString city = node->text(0);
    // A city named like its province is not repeated: province "X" with city "X" gives the caption
    // "X".
    if (city == prov)
        city.clear();
    _ui->PageControl1->setTabText(_ui->PageControl1->indexOf(_ui->TabSheet1), prov + city);
    if (_dm) {
        _dm->change_client_city(code_of(node));
        tell_settings_failure(*_dm);
    }
    if (_on_select_city)
        _on_select_city();
}

void TFrame_city_tree::select_xian_node()
{
    const QTreeWidgetItem* node = _ui->TreeView1->currentItem();
    const QTreeWidgetItem* city = node->parent();
    _ui->PageControl1->setTabText(_ui->PageControl1->indexOf(_ui->TabSheet1),
                                  city->parent()->text(0) + city->text(0) + node->text(0));
    if (_dm) {
        // Both the city's code and the county's are passed.
        _dm->change_client_city_xian(code_of(city), code_of(node));
        tell_settings_failure(*_dm);
    }
    if (_on_select_city)
        _on_select_city();
}

} // namespace ui
