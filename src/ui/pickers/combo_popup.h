#pragma once

class QComboBox;

namespace ui {

// Widens the drop-down list of box to its longest item, so that no name is cut short; the
// box itself keeps its width. Call it again after the items change.
void fit_popup_to_items(QComboBox& box);

} // namespace ui
