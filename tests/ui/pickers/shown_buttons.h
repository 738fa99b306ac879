#pragma once

#include "ui/pickers/speed_button.h"

#include <QGroupBox>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace picker_test {

// The buttons of one level of a picker as the user sees them: hidden ones are waiting for
// reuse and do not count.
inline std::vector<ui::TSpeedButton*> shown_buttons(const QGroupBox& box)
{
    std::vector<ui::TSpeedButton*> shown;
    for (auto* b : box.findChildren<ui::TSpeedButton*>(Qt::FindDirectChildrenOnly))
        if (!b->isHidden())
            shown.push_back(b);
    return shown;
}

inline QStringList captions(const QGroupBox& box)
{
    QStringList texts;
    for (auto* b : shown_buttons(box))
        texts << b->text();
    return texts;
}

inline ui::TSpeedButton* button(const QGroupBox& box, const QString& caption)
{
    for (auto* b : shown_buttons(box))
        if (b->text() == caption)
            return b;
    throw std::runtime_error("no shown button " + caption.toStdString());
}

} // namespace picker_test
