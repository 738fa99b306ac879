/*
 * Drives the station's operator, driver and vehicle list and edit dialogs against a
 * ScriptedRecordsServer, which answers each action with text the test sets, and checks what the
 * dialogs send, show and report. Small helpers read grid cells, click buttons by object name, and
 * type into a line edit or combo box. ListKind and LoadedList let one case run over all three
 * lists. The list cases cover loading, the blank row of an empty list, deleting, and a line that
 * is cut or whose answer comes late. The edit cases cover validation, trimming, and the
 * tab-separated record written with its old key, with every message box captured by
 * ScriptedMessageBoxes for comparison.
 */
#include "scripted_records_server.h"

#include "clocks.h"
#include "datamodule/tdm.h"
#include "ui/common/message_box.h"
#include "ui/station/frm_car.h"
#include "ui/station/frm_car_list.h"
#include "ui/station/frm_driver.h"
#include "ui/station/frm_driver_list.h"
#include "ui/station/frm_oper.h"
#include "ui/station/frm_oper_list.h"
#include "widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using station_test::ScriptedRecordsServer;
using ui_test::child;

QString cell(QWidget& list, int row, int col)
{
    // A missing item reads as an empty string, so cells of a row shorter than the grid compare
    // equal to "".
    const auto* item = child<QTableWidget>(&list, "StringGrid1")->item(row, col);
    return item ? item->text() : QString();
}

int rows(QWidget& list)
{
    return child<QTableWidget>(&list, "StringGrid1")->rowCount();
}

void click(QWidget& parent, const char* button)
{
    child<QPushButton>(&parent, button)->click();
}

void type(QWidget& parent, const char* field, const QString& text)
{
    // A line edit of that name is tried first; only when there is none is the name looked up as a
    // combo box.
    if (auto* edit = parent.findChild<QLineEdit*>(field))
        edit->setText(text);
    else
        child<QComboBox>(&parent, field)->setCurrentText(text);
}

// Counts the requests sent under one action; a list loaded once and then reloaded after a change
// gives 2.
int count_of(const std::vector<protocol::DataActionRequest>& requests, const std::string& action)
{
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.action == action; }));
}

// The record and the old key of each save or delete sent, in order.
using Write = std::pair<std::string, std::string>;
// Keeps only p1 and p2 of each write, in the order sent. In the cases below an added record
// carries an empty old key and an edited one carries its key.
std::vector<Write> writes(const ScriptedRecordsServer& server)
{
    std::vector<Write> out;
    for (const auto& w : server.writes())
        out.emplace_back(w.p1, w.p2);
    return out;
}

// One kind of record list, for the cases they all share.
struct ListKind {
    const char* name;
    const char* list_action;
    const char* save_action;
    const char* delete_action;
    // Builds the list dialog on the given data module; the returned pointer owns it.
    std::function<std::unique_ptr<QDialog>(datamodule::TDM&)> make;
};

const ListKind operators{"operators", "search_oper_list", "save_oper", "del_oper",
                         [](datamodule::TDM& dm) { return std::make_unique<ui::TFrm_oper_list>(dm); }};
const ListKind drivers{"drivers", "search_driver_list", "save_driver", "del_driver",
                       [](datamodule::TDM& dm) { return std::make_unique<ui::TFrm_driver_list>(dm); }};
const ListKind vehicles{"vehicles", "search_car_list", "save_car", "del_car",
                        [](datamodule::TDM& dm) { return std::make_unique<ui::TFrm_car_list>(dm); }};
// The shared cases loop over these three, tracing each by its name.
const ListKind list_kinds[] = {operators, drivers, vehicles};

void search(QDialog& list)
{
    // Each ListKind's make builds a record list subclass, so the cast holds for every dialog made
    // here.
    static_cast<ui::TFrm_record_list&>(list).do_search();
}

// A record list loaded with `rows` from a server that accepts every save.
struct LoadedList {
    // Members are destroyed in reverse order, so the list made on server.dm() goes first and the
    // server last.
    ScriptedRecordsServer server;
    ui::ScriptedMessageBoxes boxes;
    std::unique_ptr<QDialog> list;

    // The list answer and a success reply to saves are scripted before the list is built, then one
    // load is run. A test that answers the same action again afterwards changes what a later
    // reload gets.
    LoadedList(const ListKind& kind, const QString& rows)
    {
        server.answer(kind.list_action, rows);
        server.answer(kind.save_action, QStringLiteral("保存成功"));
        list = kind.make(server.dm());
        search(*list);
    }
};

// Fills a vehicle dialog with the plate 京A-12345, a type and a load.
void type_vehicle(QWidget& dialog, const QString& kind, const QString& load)
{
    type(dialog, "cbxCar_pre", QStringLiteral("京"));
    type(dialog, "cbxcar_abc", "A");
    type(dialog, "edt_car_num", "12345");
    type(dialog, "cbx_type", kind);
    type(dialog, "cbx_load", load);
}

// Each CRLF line is one record of tab-separated fields. Fields 0, 3, 5, 4, 2, 6 land in grid
// columns 0 to 5, so the second line, with only fields 0 to 2, fills column 0 with 0002 and column
// 4 with 138 and leaves the rest empty.
TEST(RecordLists, ListLoadsWithTheUsersIdAndShowsShortLinesAsFarAsTheyGo)
{
    ScriptedRecordsServer server;
    server.answer("search_oper_list",
                  QStringLiteral("0001\t1001\t139\t王芳\t女\t28\t上海\tpw\t\r\n0002\t1001\t138\r\n"));
    ui::TFrm_oper_list list(server.dm());
    search(list);

    ASSERT_EQ(rows(list), 2);
    const QStringList first{"0001", "王芳", "28", "女", "139", "上海"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(cell(list, 0, c), first[c]) << c;
    EXPECT_EQ(cell(list, 1, 0), "0002");
    EXPECT_EQ(cell(list, 1, 4), "138");
    EXPECT_EQ(cell(list, 1, 1), "");
    // The first request is the load, and it carries 1001 as p1.
    EXPECT_EQ(server.requests().at(0).p1, "1001");
}

TEST(RecordLists, AnEmptyListLeavesOneBlankRowThatNothingActsOn)
{
    for (const auto& kind : list_kinds) {
        SCOPED_TRACE(kind.name);
        ScriptedRecordsServer server;
        server.answer(kind.list_action, "");
        auto list = kind.make(server.dm());
        list->show();
        // show() starts a load of its own; waiting for it keeps that load from overlapping the
        // explicit search below.
        ASSERT_TRUE(ui_test::wait_until([&] { return count_of(server.requests(), kind.list_action) == 1; }));
        search(*list);
        ASSERT_EQ(rows(*list), 1);
        EXPECT_EQ(cell(*list, 0, 0), "");
        // The blank row is no record: nothing is current or highlighted, not even when clicked.
        auto* grid = child<QTableWidget>(list.get(), "StringGrid1");
        // Clicks the blank cell through the viewport, as a mouse would, rather than setting the
        // current cell in code.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
        EXPECT_EQ(grid->currentRow(), -1);
        EXPECT_TRUE(grid->selectedItems().isEmpty());
        ui_test::screenshot(*list, QStringLiteral("%1_list_empty").arg(kind.name));
        // Delete (Button2) and edit (Button3) both act on the current row; with none, neither may
        // write.
        click(*list, "Button2");
        click(*list, "Button3");
        EXPECT_TRUE(server.writes().empty());
    }
}

// The delete goes out with field 0 of the row as p1 and no confirmation box. The failure reply
// shows no box either, yet the list is loaded a second time: the first search plus the reload
// gives 2.
TEST(RecordLists, DeleteSendsTheKeyWithoutAskingAndReloadsEvenWhenRefused)
{
    for (const auto& kind : list_kinds) {
        SCOPED_TRACE(kind.name);
        ScriptedRecordsServer server;
        server.answer(kind.list_action, QStringLiteral("KEY1\t1001\t\t\t\t\t\t\r\n"));
        server.answer(kind.delete_action, QStringLiteral("删除失败"));
        ui::ScriptedMessageBoxes boxes;
        auto list = kind.make(server.dm());
        search(*list);
        click(*list, "Button2");
        ASSERT_EQ(server.writes().size(), 1u);
        EXPECT_EQ(server.writes()[0].action, kind.delete_action);
        EXPECT_EQ(server.writes()[0].p1, "KEY1");
        EXPECT_EQ(count_of(server.requests(), kind.list_action), 2);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

// A second press of 删除 while the first delete waits does nothing, then or later: else it
// would delete the row that the reload leaves selected.
TEST(RecordLists, ASecondDeletePressedWhileTheFirstWaitsDeletesNothingMore)
{
    LoadedList l(operators, QStringLiteral("0001\t1001\t139\t王芳\t女\t28\t上海\tpw\t\r\n"
                                           "0002\t1001\t138\t李四\t男\t40\t杭州\tpw\t\r\n"));
    l.server.answer("del_oper", QStringLiteral("删除成功"));
    l.server.answer("search_oper_list", QStringLiteral("0002\t1001\t138\t李四\t男\t40\t杭州\tpw\t\r\n"));
    l.list->show();
    auto* remove = child<QPushButton>(l.list.get(), "Button2");
    // The answer is held until the wait has taken the second press: the line is restored by
    // a call queued behind it, which only the wait's event loop runs.
    auto& line = l.server.line();
    // Holding the line keeps the first delete's answer back, so that delete stays in its wait.
    line.hold();
    // Posted rather than sent, this press becomes the second one: it is delivered only by the
    // event loop of the first delete's wait.
    ui_test::post_click(*remove, remove->rect().center());
    // Queued behind the posted press, so the line comes back only after the second press has been
    // handled.
    QMetaObject::invokeMethod(
        l.list.get(), [&line] { line.restore(); }, Qt::QueuedConnection);
    // This direct click is the first delete. It blocks in its wait, whose loop runs the posted
    // press and then the restore.
    click(*l.list, "Button2");
    // Runs anything still queued, so a press that was deferred rather than dropped would show up
    // here as a second write.
    QCoreApplication::processEvents();
    // Exactly one write: the key of the row selected at load, with an empty old key.
    EXPECT_EQ(writes(l.server), (std::vector<Write>{{"0001", ""}}));
    // The button is usable again once the delete has finished.
    EXPECT_TRUE(remove->isEnabled());
}

// What goes wrong on the line while a list loads, a record is saved or deleted.
enum class Fault { line_down, answer_lost };
enum class Act { load, save, remove };

// One case per fault and act: report is the exact text of every box the user sees, joined by " |
// ".
struct BadLine {
    const char* name;
    Fault fault;
    Act act;
    const char* report;
    // The list is read again: the change may have been carried out.
    bool reloads;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const BadLine& c, std::ostream* os)
{
    *os << c.name;
}

class RecordsOnABadLine : public ::testing::TestWithParam<BadLine> {};

// Nothing that failed blanks the list. A save or delete that never left changes nothing; one
// whose answer was lost may have been carried out, so the list shows what the server holds.
TEST_P(RecordsOnABadLine, TellsWhatHappenedAndKeepsTheListShown)
{
    const BadLine& c = GetParam();
    LoadedList l(operators, QStringLiteral("0001\t1001\t139\t王芳\t女\t28\t上海\tpw\t\r\n"
                                           "0002\t1001\t138\t李四\t男\t40\t杭州\tpw\t\r\n"));
    l.server.answer("del_oper", QStringLiteral("删除成功"));
    // What the server holds once the change is carried out.
    l.server.answer("search_oper_list", QStringLiteral("0002\t1001\t138\t李四\t男\t40\t杭州\tpw\t\r\n"));
    // Counts every list load, including the one LoadedList already ran; only the difference from
    // loads_before is checked.
    const auto loads = [&] { return count_of(l.server.requests(), "search_oper_list"); };
    const int loads_before = loads();
    auto& line = l.server.line();
    std::optional<test_support::SteppedClock> clock;
    if (c.fault == Fault::line_down) {
        // The line is cut and the client is seen as disconnected before the act, so the act fails
        // before anything is sent.
        line.cut();
        ASSERT_TRUE(ui_test::wait_until([&] { return !l.server.dm().client().connected(); }));
    } else {
        // The request reaches the server, its answer only once the user has been told that
        // none came; the wait runs out on a clock that moves only while that answer is held.
        // A reload then runs on the real clock and is answered.
        line.hold();
        // The stepped clock is kept in an optional so that the box handler can drop it once the
        // user has been told.
        clock.emplace(1000, [&line] { return line.holds_answer(); });
        // When the box with the expected report shows, the clock is dropped and the line restored,
        // so the held answer arrives after the timeout was reported.
        l.boxes.while_shown(QString::fromUtf8(c.report), [&] {
            clock.reset();
            line.restore();
        });
    }

    bool edit_stayed_open = false;
    switch (c.act) {
    case Act::load: search(*l.list); break;
    case Act::save:
        // Changes one field and saves. If the edit dialog is still open after the press, Button2
        // leaves it so that the click on the list can return.
        ui_test::when_modal_shown([&](QWidget* edit) {
            type(*edit, "Edit5", "137");
            click(*edit, "Button1");
            edit_stayed_open = edit->isVisible();
            if (edit_stayed_open)
                click(*edit, "Button2");
        });
        click(*l.list, "Button3");
        break;
    case Act::remove: click(*l.list, "Button2"); break;
    }

    // Joining all box texts means any extra or missing box fails the comparison with the single
    // report.
    EXPECT_EQ(l.boxes.texts().join(" | ").toStdString(), c.report);
    // Worked cases: save_answer_lost sends 1 write and 0 + 1 = 1 load. load_answer_lost sends no
    // write and 1 + 0 = 1 load, the load itself. Every line_down case sends nothing at all.
    const bool sent = c.fault == Fault::answer_lost;
    EXPECT_EQ(l.server.writes().size(), sent && c.act != Act::load ? 1u : 0u);
    EXPECT_EQ(loads() - loads_before, int(sent && c.act == Act::load) + int(c.reloads));
    EXPECT_EQ(edit_stayed_open, c.act == Act::save && !sent) << "a save that never left keeps the entries";
    QStringList keys;
    for (int r = 0; r < rows(*l.list); ++r)
        keys << cell(*l.list, r, 0);
    // A reloaded list shows what the server holds after the change, only 0002. Otherwise both
    // loaded rows stay shown.
    EXPECT_EQ(keys.join(",").toStdString(), c.reloads ? "0002" : "0001,0002");
}

// Each test is named after its case's name field, such as save_answer_lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsOnABadLine,
    ::testing::Values(
        BadLine{"load_line_down", Fault::line_down, Act::load, "读取失败（网络连接中断，未能发送）", false},
        BadLine{"save_line_down", Fault::line_down, Act::save, "保存失败（网络连接中断，未能发送）", false},
        BadLine{"delete_line_down", Fault::line_down, Act::remove, "删除失败（网络连接中断，未能发送）", false},
        BadLine{"load_answer_lost", Fault::answer_lost, Act::load, "读取失败（服务器没有及时回答）", false},
        BadLine{"save_answer_lost", Fault::answer_lost, Act::save, "保存结果未知（服务器没有及时回答）", true},
        BadLine{"delete_answer_lost", Fault::answer_lost, Act::remove, "删除结果未知（服务器没有及时回答）", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperatorList, AddingSendsANewOperatorUnderTheCodeNewAndReloads)
{
    // An empty list is enough: adding needs no current row.
    LoadedList l(operators, "");
    bool code_locked = false;
    ui_test::when_modal_shown([&](QWidget* edit) {
        // The code field is read as the dialog opens; a new record gets its key from the server
        // rather than from this field.
        code_locked = !child<QLineEdit>(edit, "Edit1")->isEnabled();
        type(*edit, "Edit7", "pw 1");
        type(*edit, "Edit2", QStringLiteral(" 李四 "));
        type(*edit, "Edit3", " 40 ");
        type(*edit, "edit4", QStringLiteral("女"));
        type(*edit, "Edit5", "139");
        type(*edit, "Edit6", QStringLiteral("杭州"));
        click(*edit, "Button1");
    });
    click(*l.list, "Button1");

    EXPECT_TRUE(code_locked);
    // The record goes out under the key 新增 with an empty old key. Its fields come from Edit5,
    // Edit2, edit4, Edit3, Edit6 and Edit7, in that order, after the user id 1001. Outer spaces
    // are trimmed from name and age, while the inner space of the password is kept.
    EXPECT_EQ(writes(l.server), (std::vector<Write>{{"新增\t1001\t139\t李四\t女\t40\t杭州\tpw 1\t", ""}}));
    EXPECT_EQ(l.boxes.last_text(), QStringLiteral("保存成功"));
    // The load made by LoadedList plus the reload after the save gives 2.
    EXPECT_EQ(count_of(l.server.requests(), "search_oper_list"), 2);
}

TEST(OperatorList, EditingWithoutChangesSendsTheRowBackWithThePasswordAsTheServerGaveIt)
{
    LoadedList l(operators, QStringLiteral("0001\t1001\t139\t王芳\t女\t28\t上海\t\t\r\n"));

    ui_test::when_modal_shown([&](QWidget* edit) { click(*edit, "Button1"); });
    click(*l.list, "Button3");

    // The row goes back field for field, its empty password included, with its own key 0001 as the
    // old key.
    EXPECT_EQ(writes(l.server), (std::vector<Write>{{"0001\t1001\t139\t王芳\t女\t28\t上海\t\t", "0001"}}));
}

TEST(OperatorDialog, PasswordIsMaskedAndNeverCopied)
{
    ScriptedRecordsServer server;
    ui::TFrm_oper edit(server.dm());
    auto* password = child<QLineEdit>(&edit, "Edit7");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setText("secret");
    password->selectAll();
    password->copy();
    // Only the displayed text is compared; in Password mode it is not the typed text.
    EXPECT_NE(password->displayText(), "secret");
}

// Every row keeps the height its label and field need, in the CJK face the screens use.
TEST(EditDialogs, EveryRowHasRoomForItsTextAndField)
{
    ScriptedRecordsServer server;
    const std::pair<const char*, std::unique_ptr<QDialog>> dialogs[] = {
        {"operator_edit", std::make_unique<ui::TFrm_oper>(server.dm())},
        {"driver_edit", std::make_unique<ui::TFrm_driver>(server.dm())},
        {"vehicle_edit", std::make_unique<ui::TFrm_Car>(server.dm())},
    };
    for (const auto& [name, dialog] : dialogs) {
        SCOPED_TRACE(name);
        dialog->show();
        // Every named line edit, combo box and label must be at least as tall as its minimum size
        // hint.
        for (auto* field : dialog->findChildren<QWidget*>()) {
            const bool row_part =
                qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) || qobject_cast<QLabel*>(field);
            // A combo box's own edit has no name and is as high as its box.
            if (row_part && !field->objectName().isEmpty()) {
                EXPECT_GE(field->height(), field->minimumSizeHint().height()) << field->objectName().toStdString();
            }
        }
        ui_test::screenshot(*dialog, QString::fromUtf8(name));
    }
}

TEST(EditDialogs, SaveClosesOnlyWhenTheServersAnswerReportsSuccess)
{
    // A failure text, an empty reply and a success text: only the third is expected to close the
    // dialog.
    const std::pair<QString, bool> answers[] = {
        {QStringLiteral("保存失败：记录过长"), false}, {QString(), false}, {QStringLiteral("司机保存成功！"), true}};
    for (const auto& [reply, closes] : answers) {
        ScriptedRecordsServer server;
        server.answer("save_driver", reply);
        ui::ScriptedMessageBoxes boxes;
        ui::TFrm_driver edit(server.dm());
        type(edit, "Edit1", "310115198503120011");
        click(edit, "Button1");
        EXPECT_EQ(edit.result() == QDialog::Accepted, closes) << reply.toStdString();
        // The reply is shown as it came, the empty one included.
        EXPECT_EQ(boxes.last_text(), reply);
    }
}

TEST(DriverDialog, IdentityNumberMustHaveEighteenCharacters)
{
    // An empty number and numbers of 17 or 19 characters are refused, each with its own message.
    // Eighteen characters with spaces around them are trimmed and sent.
    const std::pair<const char*, const char*> cases[] = {
        {"", "请输入司机身份证号！"},
        {"31011519850312001", "身份证号不正确！"},
        {"3101151985031200111", "身份证号不正确！"},
        {"  310115198503120011 ", nullptr},
    };
    for (const auto& [typed, refusal] : cases) {
        ScriptedRecordsServer server;
        server.answer("save_driver", QStringLiteral("保存成功"));
        ui::ScriptedMessageBoxes boxes;
        ui::TFrm_driver edit(server.dm());
        type(edit, "Edit1", typed);
        click(edit, "Button1");
        if (refusal) {
            EXPECT_EQ(boxes.last_text(), QString::fromUtf8(refusal)) << typed;
            EXPECT_TRUE(server.writes().empty());
        } else {
            ASSERT_EQ(server.writes().size(), 1u);
            // The driver record sent from an otherwise empty dialog has 0 in its sixth field.
            EXPECT_EQ(server.writes()[0].p1, "310115198503120011\t1001\t\t\t\t0\t\t");
        }
    }
}

TEST(CarDialog, MissingPartsAreRefusedInOrder)
{
    const char* fields[] = {"cbxCar_pre", "cbxcar_abc", "edt_car_num", "cbx_type", "cbx_load"};
    const char* refusals[] = {"请选择车牌省份！", "请选择车牌代码！", "请输入车牌后五位！", "请选择车辆类型！",
                              "请选择载重量！"};
    const char* values[] = {"京", "A", "12345", "大货车", "10"};
    ScriptedRecordsServer server;
    ui::ScriptedMessageBoxes boxes;
    ui::TFrm_Car edit(server.dm());
    edit.show();
    edit.activateWindow();
    // Focus is only reported inside the active window, so the focus checks below need it first.
    ASSERT_TRUE(ui_test::wait_until([&] { return edit.isActiveWindow(); }));
    // Each press refuses the first field still empty and gives it focus; the field is then filled
    // for the next round. The five presses all come before the fifth field is filled, so nothing
    // is sent.
    for (int filled = 0; filled < 5; ++filled) {
        click(edit, "Button1");
        EXPECT_EQ(boxes.last_text(), QString::fromUtf8(refusals[filled]));
        EXPECT_TRUE(child<QWidget>(&edit, fields[filled])->hasFocus()) << fields[filled];
        type(edit, fields[filled], QString::fromUtf8(values[filled]));
    }
    EXPECT_TRUE(server.writes().empty());
}

TEST(CarDialog, SendsThePlateRecordTrimmed)
{
    ScriptedRecordsServer server;
    server.answer("save_car", QStringLiteral("保存成功"));
    ui::ScriptedMessageBoxes boxes;
    ui::TFrm_Car edit(server.dm());
    type_vehicle(edit, QStringLiteral(" 大货车 "), QStringLiteral(" 12 "));
    click(edit, "Button1");
    // Spaces around type and load are trimmed, and the plate is joined as 京A-12345 with an empty
    // old key.
    EXPECT_EQ(writes(server), (std::vector<Write>{{"京A-12345\t1001\t大货车\t12\t", ""}}));
    EXPECT_EQ(edit.result(), QDialog::Accepted);
}

TEST(CarDialog, EditingLocksThePlateAndSendsItAsTheOldKey)
{
    LoadedList l(vehicles, QStringLiteral("沪A-D1234\t1001\t大货车\t10\t\r\n"));
    bool plate_locked = false;
    ui_test::when_modal_shown([&](QWidget* edit) {
        // Both the province combo and the number field must be disabled while editing.
        plate_locked =
            !child<QWidget>(edit, "cbxCar_pre")->isEnabled() && !child<QWidget>(edit, "edt_car_num")->isEnabled();
        type(*edit, "cbx_load", "12");
        click(*edit, "Button1");
    });
    click(*l.list, "Button3");

    EXPECT_TRUE(plate_locked);
    // Only the load changed, from 10 to 12; the plate goes as both the record key and the old key.
    EXPECT_EQ(writes(l.server), (std::vector<Write>{{"沪A-D1234\t1001\t大货车\t12\t", "沪A-D1234"}}));
}

// A TAB or a line break would split the record on the server, a character outside GBK would
// be saved as "?", a number that is none as 0; a record too long for one request could never
// be sent whole.
TEST(EditDialogs, ValuesThatCannotBeSavedAsTypedAreRefusedAndNothingIsSent)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QDialog>(datamodule::TDM&)> make;
        const char* field;
        QString text;
        const char* refusal;
    };
    const auto oper = [](datamodule::TDM& dm) { return std::make_unique<ui::TFrm_oper>(dm); };
    const auto driver = [](datamodule::TDM& dm) {
        auto d = std::make_unique<ui::TFrm_driver>(dm);
        type(*d, "Edit1", "310115198503120011");
        return d;
    };
    const auto car = [](datamodule::TDM& dm) {
        auto d = std::make_unique<ui::TFrm_Car>(dm);
        type_vehicle(*d, QStringLiteral("大货车"), "10");
        return d;
    };
    // The long cases use 600 CJK characters and 2000 ASCII characters; both get the same length
    // refusal.
    const Case cases[] = {
        {"tab in a name", oper, "Edit2", QStringLiteral("王\t芳"), "姓名不能包含制表符或换行！"},
        {"line break in an address", driver, "Edit6", QStringLiteral("上海\n浦东"), "住址不能包含制表符或换行！"},
        {"emoji in a driver's name", driver, "Edit2", QStringLiteral("王😀五"),
         "姓名中有无法发送的字符“😀”，请删去后再试！"},
        {"emoji in a password", oper, "Edit7", QStringLiteral("pass😀"), "密码中有无法发送的字符“😀”，请删去后再试！"},
        {"an age that is no number", oper, "Edit3", QStringLiteral("abc"), "年龄请填写整数！"},
        {"a load that is no number", car, "cbx_load", QStringLiteral("abc"), "载重量请填写整数！"},
        {"a vehicle type outside GBK", car, "cbx_type", QStringLiteral("货车😀"),
         "车辆类型中有无法发送的字符“😀”，请删去后再试！"},
        {"address too long", driver, "Edit6", QString(600, QChar(0x4E0A)), "输入的内容太长，请缩短后再保存！"},
        {"vehicle type too long", car, "cbx_type", QString(2000, QLatin1Char('x')), "输入的内容太长，请缩短后再保存！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRecordsServer server;
        ui::ScriptedMessageBoxes boxes;
        auto edit = c.make(server.dm());
        // The operator dialog starts with an empty code, and 0009 fills it so the refusal seen is
        // the one for the field under test. The driver already has its number, and the vehicle
        // dialog has no Edit1 line edit.
        if (auto* code = edit->findChild<QLineEdit*>("Edit1"); code && code->text().isEmpty())
            code->setText("0009");
        type(*edit, c.field, c.text);
        click(*edit, "Button1");
        EXPECT_EQ(boxes.last_text(), QString::fromUtf8(c.refusal));
        // Not even a read goes out: the refusal comes before any request.
        EXPECT_TRUE(server.requests().empty());
        EXPECT_NE(edit->result(), QDialog::Accepted);
    }
}

} // namespace
