#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <vector>

class QComboBox;

namespace ui {

// Where the items of a popup grid go: a title bar over rows of cells, col_count to a row.
struct PopupGridLayout {
    static constexpr int title_height = 24;
    static constexpr int row_height = 24;
    static constexpr int margin = 5;

    QSize size;
    std::vector<QRect> cells;
    QRect close_mark;

    static PopupGridLayout of(int item_count, int col_count, int col_width);
};

// Where the popup opens: under the combo box (above it, centred, when the screen's bottom
// is in the way; right edges aligned when the screen's right is), or in the screen's middle.
QPoint popup_position(const QRect& combo_on_screen, QSize popup, QSize screen, bool show_on_combo_box);

// The popup grid of a drop-down: its combo box's items in columns under a title, chosen
// with one click. At most one is open in the whole program; it goes away after a choice,
// a click beside the items, a click on its close mark or when the mouse leaves it.
class TFrm_ForComobox : public QWidget {
    Q_OBJECT
public:
    TFrm_ForComobox(QComboBox* combo_box, const QString& title, int col_count, int col_width, bool show_on_combo_box);
    ~TFrm_ForComobox() override;

    // The popup open now, if any.
    static TFrm_ForComobox* open_popup();

    // Shows the combo box's items in place of its own list.
    void show_list();
    void addtext(const QStringList& items);
    void settext(int index);
    int item_at_pos(QPoint client_pos) const;

    const QStringList& items() const { return textList; }
    const PopupGridLayout& grid() const { return layout_; }
    int pressed_item() const { return downidx; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QStringList textList;
    int downidx = -1;
    PopupGridLayout layout_;
    QPointer<QComboBox> ComboBox;
    QString msg = QStringLiteral("请选择");
    int ColCount;
    int ColWidth;
    bool ShowOnComboBox;
};

} // namespace ui
