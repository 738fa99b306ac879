/*
 * Shows a download's progress: the status steps as label text and the bytes as a progress bar.
 * Closing the window becomes a cancel request that the download's thread reads.
 */
#include "ui/update/frm_progress.h"

#include "ui/common/message_box.h"
#include "ui_frm_progress.h"

namespace ui {

// The window has only a title and a close button, stays above other windows and keeps a fixed
// size.
TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , ui_(std::make_unique<Ui::TfrmProgress>())
{
    ui_->setupUi(this);
    // Application-modal, so no other window of the program takes input while this one shows.
    setWindowModality(Qt::ApplicationModal);
}

TfrmProgress::~TfrmProgress() = default;

void TfrmProgress::prepare_for_download()
{
    setWindowTitle(QStringLiteral("Tolvane升级 正在下载......"));
    ui_->lblPrompt->clear();
}

void TfrmProgress::reject()
{
    // The flag is set before the window closes; both the close button and Escape end up here.
    cancel_requested_ = true;
    QDialog::reject();
}

void TfrmProgress::OnIdStatus(update::HttpStatus status)
{
    using update::HttpStatus;
    switch (status) {
    case HttpStatus::resolving: ui_->lblPrompt->setText(QStringLiteral("正在查找主机...")); break;
    case HttpStatus::connecting: ui_->lblPrompt->setText(QStringLiteral("正在连接主机...")); break;
    case HttpStatus::connected: ui_->lblPrompt->setText(QStringLiteral("已连接.")); break;
    case HttpStatus::too_slow:
        ui_->lblPrompt->setText(QStringLiteral("下载速度太慢"));
        // A box as well as the label, since the window closes right after.
        show_info(QStringLiteral("下载速度太慢，已停止下载"));
        break;
    }
}

void TfrmProgress::OnIdWorkBegin(std::int64_t expected)
{
    ui_->lblPrompt->setText(QStringLiteral("需要下载 %1 字节").arg(expected));
    // The bar's maximum is the expected byte count, so the counts OnIdWork gets fill it.
    ui_->pbrMain->setMaximum(static_cast<int>(expected));
}

void TfrmProgress::OnIdWork(std::int64_t count)
{
    ui_->pbrMain->setValue(static_cast<int>(count));
}

} // namespace ui
