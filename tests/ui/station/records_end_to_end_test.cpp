/*
 * Runs the real operator, driver and vehicle lists against a seeded local server after logging in
 * as sh01. For each kind it adds a record, changes one field and deletes the record, checking each
 * step in the list that is reloaded after the dialog closes. Kind bundles the list factory, how to
 * fill a new record, where the new record shows, and which field the edit changes and in which
 * column its new value appears. The steps must run in this order, since the edit and the delete
 * both find the added row by the same column and text.
 */
#include "station.h"

#include "ui/common/message_box.h"
#include "ui/station/frm_car_list.h"
#include "ui/station/frm_driver_list.h"
#include "ui/station/frm_oper_list.h"
#include "widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui_test::child;

QTableWidget* grid(QWidget& list)
{
    return child<QTableWidget>(&list, "StringGrid1");
}

// The row whose column holds text, or -1.
int row_with(QWidget& list, int column, const QString& text)
{
    // Scans every row, skipping missing items, and returns the first match.
    for (int r = 0; r < grid(list)->rowCount(); ++r)
        if (grid(list)->item(r, column) && grid(list)->item(r, column)->text() == text)
            return r;
    return -1;
}

void set_text(QWidget& w, const char* name, const QString& text)
{
    if (auto* edit = w.findChild<QLineEdit*>(name))
        edit->setText(text);
    else
        child<QComboBox>(&w, name)->setCurrentText(text);
}

struct Kind {
    const char* name;
    std::function<std::unique_ptr<ui::TFrm_record_list>(datamodule::TDM&)> make;
    // Fills only the fields this kind needs for a new record to be saved.
    std::function<void(QWidget&)> fill_new;
    // Where the new record shows in the list: the column and text that find it.
    int find_column;
    QString find_text;
    // The edit: the field changed, its new text, and the list column that shows it.
    const char* edit_field;
    QString edited;
    int edited_column;
};

// The real dialogs against the local server: each change is seen in the reloaded list.
TEST(StationRecordsEndToEnd, AddEditAndDeleteEachKindOfRecord)
{
    const Kind kinds[] = {
        {"operator", [](datamodule::TDM& dm) { return std::make_unique<ui::TFrm_oper_list>(dm); },
         [](QWidget& e) {
             set_text(e, "Edit2", QStringLiteral("赵敏"));
             set_text(e, "Edit7", "newpass");
         },
         1, QStringLiteral("赵敏"), "Edit5", "13911112222", 4},
        {"driver", [](datamodule::TDM& dm) { return std::make_unique<ui::TFrm_driver_list>(dm); },
         [](QWidget& e) {
             set_text(e, "Edit1", "310115199001010022");
             set_text(e, "Edit2", QStringLiteral("钱进"));
         },
         0, "310115199001010022", "Edit6", QStringLiteral("上海市闵行区"), 5},
        {"vehicle", [](datamodule::TDM& dm) { return std::make_unique<ui::TFrm_car_list>(dm); },
         [](QWidget& e) {
             set_text(e, "cbxCar_pre", QStringLiteral("沪"));
             set_text(e, "cbxcar_abc", "B");
             set_text(e, "edt_car_num", "E5678");
             set_text(e, "cbx_type", QStringLiteral("冷藏车"));
             set_text(e, "cbx_load", "8");
         },
         0, QStringLiteral("沪B-E5678"), "cbx_load", "12", 2},
    };
    test_support::SeededServer server;
    ui_test::Station station(server.port());
    station.login("sh01", "sh01pass");

    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ui::ScriptedMessageBoxes boxes;
        auto list = k.make(station.dm());
        list->show();
        // A non-empty first cell means the seeded rows have loaded, not just a blank row.
        ASSERT_TRUE(ui_test::wait_until([&] {
            return grid(*list)->item(0, 0) && !grid(*list)->item(0, 0)->text().isEmpty();
        })) << "the seed has one of each for sh01";
        // The row count before the add is the baseline for the add and the delete.
        const int seeded = grid(*list)->rowCount();

        ui_test::when_modal_shown([&](QWidget* edit) {
            k.fill_new(*edit);
            child<QPushButton>(edit, "Button1")->click();
        });
        // The click returns only after the modal is done, so the reloaded list can be searched at
        // once.
        child<QPushButton>(list.get(), "Button1")->click();
        const int added = row_with(*list, k.find_column, k.find_text);
        ASSERT_GE(added, 0) << boxes.last_text().toStdString();
        EXPECT_EQ(grid(*list)->rowCount(), seeded + 1);

        // Edit and delete act on the current row, so the added row is made current first.
        grid(*list)->setCurrentCell(added, 0);
        ui_test::when_modal_shown([&](QWidget* edit) {
            set_text(*edit, k.edit_field, k.edited);
            child<QPushButton>(edit, "Button1")->click();
        });
        child<QPushButton>(list.get(), "Button3")->click();
        const int edited = row_with(*list, k.find_column, k.find_text);
        ASSERT_GE(edited, 0);
        EXPECT_EQ(grid(*list)->item(edited, k.edited_column)->text(), k.edited);
        EXPECT_EQ(grid(*list)->rowCount(), seeded + 1);

        grid(*list)->setCurrentCell(edited, 0);
        child<QPushButton>(list.get(), "Button2")->click();
        // The row is gone after the delete, and the count is back to the seeded one.
        EXPECT_EQ(row_with(*list, k.find_column, k.find_text), -1);
        EXPECT_EQ(grid(*list)->rowCount(), seeded);
        ui_test::screenshot(*list, QStringLiteral("%1_list").arg(k.name));
    }
}

} // namespace
