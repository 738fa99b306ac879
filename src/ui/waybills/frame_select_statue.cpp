/*
 * Keeps eight state check boxes consistent with the one labelled 全部 and turns them into a filter
 * text. A click on 全部 sets every box to its state. A click on any other box checks 全部 exactly when
 * every other box is checked. After each click the filter text is rebuilt and the change callback
 * runs.
 */
#include "ui/waybills/frame_select_statue.h"

#include "ui_frame_select_statue.h"

namespace ui {

namespace {

bool is_all(const QCheckBox* box)
{
    return box->text().compare(QStringLiteral("全部"), Qt::CaseInsensitive) == 0;
}

} // namespace

TFrame_select_statue::TFrame_select_statue(QWidget* parent)
    : QWidget(parent)
    , _ui(std::make_unique<Ui::TFrame_select_statue>())
{
    _ui->setupUi(this);
    for (QCheckBox* box : boxes())
        connect(box, &QCheckBox::clicked, this, [this, box] { CheckBox1Click(box); });
}

TFrame_select_statue::~TFrame_select_statue() = default;

// In box order, which is the order of the states in the filter text.
QList<QCheckBox*> TFrame_select_statue::boxes() const
{
    return {_ui->CheckBox1, _ui->CheckBox2, _ui->CheckBox3, _ui->CheckBox4,
            _ui->CheckBox5, _ui->CheckBox6, _ui->CheckBox7, _ui->CheckBox8};
}

void TFrame_select_statue::CheckBox1Click(QCheckBox* sender)
{
    // The flag is raised while boxes are set in code, and a click handled meanwhile is ignored.
    if (_is_do_onclick)
        return;
    _is_do_onclick = true;
    const QList<QCheckBox*> all_boxes = boxes();
    if (is_all(sender)) {
        for (QCheckBox* box : all_boxes)
            box->setChecked(sender->isChecked());
    } else {
        bool all = std::none_of(all_boxes.begin(), all_boxes.end(),
                                [](const QCheckBox* box) { return !is_all(box) && !box->isChecked(); });
        for (QCheckBox* box : all_boxes)
            if (is_all(box))
                box->setChecked(all);
    }
    _is_do_onclick = false;
    make_statue_str();
}

void TFrame_select_statue::make_statue_str()
{
    QStringList checked;
    // Example: with all seven state boxes checked, v is "全部"; with only states A and B checked, it
    // is "A;B"; with none checked, it is empty.
    bool every = true;
    for (const QCheckBox* box : boxes()) {
        if (is_all(box))
            continue;
        if (box->isChecked())
            checked << box->text();
        else
            every = false;
    }
    _v = every ? QStringLiteral("全部") : checked.join(QLatin1Char(';'));
    if (_on_change)
        _on_change();
}

void TFrame_select_statue::set_value(const QString& v)
{
    _is_do_onclick = true;
    // A box is checked when its label occurs anywhere in v. If v lists all seven states without
    // 全部, the 全部 box stays unchecked.
    const bool every = v.contains(QStringLiteral("全部"));
    for (QCheckBox* box : boxes())
        box->setChecked(every || (!is_all(box) && v.contains(box->text())));
    _is_do_onclick = false;
}

} // namespace ui
