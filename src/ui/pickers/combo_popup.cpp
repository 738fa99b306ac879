#include "ui/pickers/combo_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace ui {
namespace {

// Room beside the text for the item's margins and the list's frame.
constexpr int item_padding = 16;

} // namespace

void fit_popup_to_items(QComboBox& box)
{
    QAbstractItemView& list = *box.view();
    int widest = 0;
    for (int i = 0; i < box.count(); ++i)
        widest = std::max(widest, list.fontMetrics().horizontalAdvance(box.itemText(i)));
    const int scroll_bar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list.verticalScrollBar());
    list.setMinimumWidth(widest + item_padding + scroll_bar + 2 * list.frameWidth());
}

} // namespace ui
