#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>

class QComboBox;

namespace ui {

class TFrm_ForComobox;

// Gives a combo box a popup grid in place of its drop-down list. The combo box keeps its
// items and accepts typed text; the grid only offers them as choices.
class TForComobox : public QObject {
    Q_OBJECT
public:
    explicit TForComobox(QObject* owner);

    void set_combo_box(QComboBox* combo_box);
    QComboBox* combo_box() const;
    // The popup's title; empty leaves the popup's own "请选择".
    void set_msg(const QString& msg) { Fmsg = msg; }
    void set_show_on_combo_box(bool on) { FShowOnComboBox = on; }
    // Items per row, at least 1.
    void set_col_count(int n) { FColCount = std::max(1, n); }
    void set_col_width(int px) { FColWidth = px; }

    // Opens the grid; it shows once the current event has been handled.
    void do_drop_down();

    TFrm_ForComobox* popup() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TFrm_ForComobox> Frm_ForComobox;
    // Plain, not QPointer: events still reach the filter while the combo box is being
    // destroyed, when it is no longer a QComboBox to cast to.
    QComboBox* FComboBox = nullptr;
    QString Fmsg;
    bool FShowOnComboBox = true;
    int FColCount = 5;
    int FColWidth = 50;
};

} // namespace ui
