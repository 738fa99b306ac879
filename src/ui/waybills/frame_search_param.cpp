/*
 * Builds the waybill search bar: a waybill number, a province, city and county chain of combo
 * boxes, and a keyword. The constructor fills the province box. Picking a province refills the
 * city box, and picking a city refills the county box from the province and city texts. The search
 * button checks the typed criteria, greys itself, lets pending events run, then calls the host's
 * search callback, which reads the criteria back through get_param. The hide button only calls the
 * host's hide callback; either callback may be empty, and then the press does nothing.
 */
#include "ui/waybills/frame_search_param.h"

#include "datamodule/region_lists.h"
#include "platform/event_hook.h"
#include "platform/string_list.h"
#include "ui/common/actions_off.h"
#include "ui/common/typed_text.h"
#include "ui/pickers/combo_popup.h"

#include "ui_frame_search_param.h"

namespace ui {

namespace {
void fill_items(QComboBox& box, const platform::StringList& list)
{
    // Replacing the items must not replace what the user typed.
    const QString typed = box.currentText();
    // clear() also empties the edit text of an editable box, so the typed text is saved first and
    // put back after the new items are in.
    box.clear();
    for (std::size_t i = 0; i < list.count(); ++i)
        box.addItem(QString::fromStdString(list[i]));
    box.setEditText(typed);
    fit_popup_to_items(box);
}

} // namespace

std::vector<TypedField> typed_criteria(const SearchParam& param, const std::array<QWidget*, 5>& where)
{
    // Index i picks the widget at the same position as the criterion: 0 the number, 1 to 3 the
    // place, 4 the keyword. With the default empty array every widget pointer is null.
    auto field = [&](std::size_t i, const char* name, const std::string& text) {
        return TypedField{where[i], QString::fromUtf8(name), QString::fromStdString(text)};
    };
    // Five criteria are checked; to_4 is not among them, and get_param always leaves it empty.
    return {field(0, "单号", param.str_id), field(1, "省/直辖市", param.to_1), field(2, "地/市", param.to_2),
            field(3, "县/区", param.to_3), field(4, "关键字", param.keyword)};
}

TFrame_search_param::TFrame_search_param(QWidget* parent)
    : QWidget(parent)
    , _ui(std::make_unique<Ui::TFrame_search_param>())
{
    _ui->setupUi(this);
    platform::StringList provinces;
    datamodule::fill_province_list(provinces);
    fill_items(*_ui->ComboBox1, provinces);
    connect(_ui->Button1, &QPushButton::clicked, this, &TFrame_search_param::Button1Click);
    connect(_ui->Button2, &QPushButton::clicked, this, &TFrame_search_param::Button2Click);
    connect(_ui->ComboBox1, &QComboBox::currentTextChanged, this, &TFrame_search_param::ComboBox1Change);
    connect(_ui->ComboBox2, &QComboBox::currentTextChanged, this, &TFrame_search_param::ComboBox2Change);
}

TFrame_search_param::~TFrame_search_param() = default;

void TFrame_search_param::attach(std::function<void()> on_search, std::function<void()> on_hide_search)
{
    _on_search = std::move(on_search);
    _on_hide_search = std::move(on_hide_search);
}

// The search blocks until it is answered; its button is greyed meanwhile, as a press made then
// does nothing, and the same bar never starts a second search.
void TFrame_search_param::Button1Click()
{
    // When refuse_typed reports a criterion that cannot go as typed, no search starts and the
    // button stays enabled.
    if (refuse_typed(
            typed_criteria(get_param(), {_ui->Edit2, _ui->ComboBox1, _ui->ComboBox2, _ui->ComboBox3, _ui->Edit1})))
        return;
    // The button stays disabled until this function returns, after the search callback has
    // finished.
    const ActionsOff off({_ui->Button1});
    // Pending events run here so the greyed button is drawn before the blocking search starts.
    platform::process_messages();
    do_search();
}

void TFrame_search_param::Button2Click()
{
    hide_search();
}

void TFrame_search_param::do_search()
{
    if (_on_search)
        _on_search();
}

void TFrame_search_param::hide_search()
{
    if (_on_hide_search)
        _on_hide_search();
}

void TFrame_search_param::show_hide_button(bool shown)
{
    _ui->Button2->setVisible(shown);
}

void TFrame_search_param::ComboBox1Change()
{
    platform::StringList cities;
    datamodule::fill_city_list(trimmed_utf8(_ui->ComboBox1->currentText()), cities);
    // ComboBox2's currentTextChanged is silenced during the refill, so ComboBox2Change does not
    // run and the county list is left as it was.
    const QSignalBlocker quiet(_ui->ComboBox2);
    fill_items(*_ui->ComboBox2, cities);
}

void TFrame_search_param::ComboBox2Change()
{
    platform::StringList counties;
    // The county lookup key is the trimmed province text followed directly by the trimmed city
    // text, with nothing between them.
    datamodule::fill_xian_list(
        trimmed_utf8(_ui->ComboBox1->currentText()) + trimmed_utf8(_ui->ComboBox2->currentText()), counties);
    const QSignalBlocker quiet(_ui->ComboBox3);
    fill_items(*_ui->ComboBox3, counties);
}

SearchParam TFrame_search_param::get_param() const
{
    // The fields follow SearchParam's order: str_id from Edit2, to_1 to to_3 from the three boxes,
    // to_4 always empty, keyword from Edit1.
    return {trimmed_utf8(_ui->Edit2->text()),
            trimmed_utf8(_ui->ComboBox1->currentText()),
            trimmed_utf8(_ui->ComboBox2->currentText()),
            trimmed_utf8(_ui->ComboBox3->currentText()),
            std::string(),
            trimmed_utf8(_ui->Edit1->text())};
}

void TFrame_search_param::clear()
{
    _ui->Edit2->clear();
    reset();
}

// The item lists stay as they are, so the boxes' change handlers must not run.
void TFrame_search_param::reset()
{
    // Only the first two boxes have change handlers connected, so ComboBox3 needs no blocker.
    const QSignalBlocker quiet1(_ui->ComboBox1);
    const QSignalBlocker quiet2(_ui->ComboBox2);
    _ui->ComboBox1->setEditText(QString());
    _ui->ComboBox2->setEditText(QString());
    _ui->ComboBox3->setEditText(QString());
    _ui->Edit1->clear();
}

} // namespace ui
