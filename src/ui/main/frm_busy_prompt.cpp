#include "ui/main/frm_busy_prompt.h"

#include "platform/event_hook.h"

#include "ui_frm_busy_prompt.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace ui {

TFrm_progress::TFrm_progress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui_(std::make_unique<Ui::TFrm_progress>())
{
    ui_->setupUi(this);
    setFixedSize(size());
}

TFrm_progress::~TFrm_progress() = default;

void TFrm_progress::show_progress(const std::string& text)
{
    ui_->Label_msg->setText(QString::fromStdString(text));
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    }
    // Paint now: the caller blocks right after. As in every wait, a press made now does nothing.
    platform::process_messages();
}

void TFrm_progress::hide_progress()
{
    hide();
}

void TFrm_progress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace ui
