#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;

namespace Ui {
class TFrame_select_statue;
}

namespace ui {

// The state filter of the own-waybill searches: eight boxes, "全部" among them, kept
// consistent with each other.
class TFrame_select_statue : public QWidget {
    Q_OBJECT

public:
    explicit TFrame_select_statue(QWidget* parent = nullptr);
    ~TFrame_select_statue() override;

    // Runs after every change of the filter by a click.
    void set_on_change(std::function<void()> on_change) { _on_change = std::move(on_change); }
    // The filter text: "全部", or the checked states joined by ";", or empty.
    const QString& v() const { return _v; }
    // Checks the boxes a filter text names, without recomputing v or telling anyone.
    void set_value(const QString& v);

private:
    void CheckBox1Click(QCheckBox* sender);
    void make_statue_str();
    QList<QCheckBox*> boxes() const;

    std::unique_ptr<Ui::TFrame_select_statue> _ui;
    bool _is_do_onclick = false;
    std::function<void()> _on_change;
    QString _v;
};

} // namespace ui
