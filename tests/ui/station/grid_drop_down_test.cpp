/*
 * Tests the grid that replaces a combo box's drop-down list. PopupGridLayout::of lays items out in
 * cells of a fixed width. popup_position places the popup against the screen edges. The
 * CarDialogDropDown tests open TFrm_ForComobox grids from the combo boxes of a TFrm_Car edit
 * dialog backed by a ScriptedRecordsServer. Only one grid is open at a time, reachable through the
 * static open_popup. A grid deletes itself after a choice or a release outside its cells, which
 * the QPointer checks rely on.
 */
#include "scripted_records_server.h"

#include "ui/station/frm_car.h"
#include "ui/station/frm_for_comobox.h"
#include "widgets.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ui::PopupGridLayout;

TEST(GridDropDown, PopupSizeFollowsItemsAndColumns)
{
    // Rows are items ÷ cols rounded up, and at least one. Cells start at (5, 29) and are 60 wide
    // and 24 high, with 7 pixels after the last. So 27 items make 7 rows and a height of 29 + 7×24
    // + 7 = 204. The width is 5 + 4×60 + 7 = 252. One column of three gives 5 + 60 + 7 = 72 by 29
    // + 72 + 7 = 108.
    const struct {
        int items, cols, width, height, last_row_items;
    } cases[] = {
        {27, 4, 252, 204, 3}, // the plate provinces: 7 rows
        {18, 4, 252, 156, 2}, // vehicle types and loads: 5 rows
        {0, 4, 252, 60, 0},   // an empty list still has one row
        {3, 1, 72, 108, 1},
    };
    for (const auto& c : cases) {
        const auto l = PopupGridLayout::of(c.items, c.cols, 60);
        EXPECT_EQ(l.size, QSize(c.width, c.height)) << c.items;
        ASSERT_EQ(static_cast<int>(l.cells.size()), c.items);
        if (c.items) {
            // The last row holds the items past the full rows, such as 27 − 6×4 = 3.
            const int last_row_top = l.cells.back().top();
            EXPECT_EQ(
                std::count_if(l.cells.begin(), l.cells.end(), [&](const QRect& r) { return r.top() == last_row_top; }),
                c.last_row_items);
        }
    }
}

TEST(GridDropDown, NeighbouringCellsShareAnEdgeThatBelongsToTheEarlierOne)
{
    const auto l = PopupGridLayout::of(8, 4, 60);
    // QRect from two points includes both corners. Cell 0 therefore ends at x 65 and y 53, where
    // cell 1 and the next row begin.
    EXPECT_EQ(l.cells[0], QRect(QPoint(5, 29), QPoint(65, 53)));
    EXPECT_EQ(l.cells[1].left(), 65);
    EXPECT_EQ(l.cells[4].top(), 53);
    // The close mark spans x 234 to 249, inside the 252-pixel width at the top right.
    EXPECT_EQ(l.close_mark, QRect(234, 4, 16, 16));
}

TEST(GridDropDown, PopupOpensBelowTheComboBoxUnlessTheScreenEdgeIsInTheWay)
{
    const QSize screen(1000, 700);
    const QSize popup(252, 204);
    const struct {
        const char* what;
        QRect combo;
        bool on_combo;
        QPoint expected;
    } cases[] = {
        {"below", {100, 100, 80, 22}, true, {100, 123}},
        {"right edges aligned", {900, 100, 80, 22}, true, {728, 123}},
        {"above, centred", {100, 600, 80, 22}, true, {14, 396}},
        {"screen's middle", {100, 100, 80, 22}, false, {374, 248}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::popup_position(c.combo, popup, screen, c.on_combo), c.expected) << c.what;
}

class CarDialogDropDown : public ::testing::Test {
protected:
    // Opens the grid of a combo box as a click on it would.
    ui::TFrm_ForComobox* open(const char* combo_name)
    {
        auto* combo = ui_test::child<QComboBox>(&edit, combo_name);
        // The click lands 5 pixels from the combo's right edge.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 5, combo->height() / 2));
        // open_popup can still be null or hidden right after the click, so the test waits for it.
        ui_test::wait_until(
            [] { return ui::TFrm_ForComobox::open_popup() && ui::TFrm_ForComobox::open_popup()->isVisible(); });
        return ui::TFrm_ForComobox::open_popup();
    }
    QPoint centre_of(ui::TFrm_ForComobox* popup, int item) { return popup->grid().cells[item].center(); }

    // The server is declared before the dialog, so its dm() exists when the dialog is built.
    station_test::ScriptedRecordsServer server;
    ui::TFrm_Car edit{server.dm()};
};

TEST_F(CarDialogDropDown, ClickOpensTheGridInsteadOfTheList)
{
    edit.show();
    auto* popup = open("cbx_type");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->items().size(), 18);
    EXPECT_EQ(popup->items().front(), QStringLiteral("客车"));
    // 18 items in four columns give the five-row size from the layout table.
    EXPECT_EQ(popup->size(), QSize(252, 156));
    ui_test::screenshot(edit, "vehicle_edit");
    ui_test::screenshot(*popup, "vehicle_edit_drop_down");
}

TEST_F(CarDialogDropDown, ReleasingOverAnotherItemChoosesThatOne)
{
    edit.show();
    QPointer<ui::TFrm_ForComobox> popup = open("cbx_load");
    ASSERT_TRUE(popup);
    // pressed_item records the press; the release decides what is chosen.
    QTest::mousePress(popup, Qt::LeftButton, {}, centre_of(popup, 2));
    EXPECT_EQ(popup->pressed_item(), 2);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, centre_of(popup, 5));
    // Item 5, under the release, is "8" and becomes the choice; item 2, under the press, does not.
    EXPECT_EQ(ui_test::child<QComboBox>(&edit, "cbx_load")->currentText(), "8");
    EXPECT_TRUE(ui_test::wait_until([&] { return popup.isNull(); }));
}

TEST_F(CarDialogDropDown, ReleasingBesideTheItemsClosesWithoutAChoice)
{
    edit.show();
    QPointer<ui::TFrm_ForComobox> popup = open("cbxCar_pre");
    ASSERT_TRUE(popup);
    QTest::mousePress(popup, Qt::LeftButton, {}, centre_of(popup, 0));
    // 3 pixels in from the bottom right corner lies past the last cell edge at 245, so no cell is
    // under the release.
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(popup->width() - 3, popup->height() - 3));
    EXPECT_EQ(ui_test::child<QComboBox>(&edit, "cbxCar_pre")->currentText(), "");
    EXPECT_TRUE(ui_test::wait_until([&] { return popup.isNull(); }));
}

TEST_F(CarDialogDropDown, OpeningASecondGridReplacesTheFirst)
{
    edit.show();
    QPointer<ui::TFrm_ForComobox> first = open("cbxCar_pre");
    ASSERT_TRUE(first);
    auto* second = open("cbxcar_abc");
    // Opening the second grid deletes the first.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->items().size(), 26);
}

} // namespace
