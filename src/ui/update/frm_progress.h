#pragma once

#include "update/http_fetch.h"

#include <QDialog>

#include <atomic>
#include <memory>

namespace Ui {
class TfrmProgress;
}

namespace ui {

// The window that shows a download's progress. The download runs beside the event loop; the
// window keeps the rest of the program out of reach meanwhile, and closing it (its close button
// or Escape) cancels the download.
class TfrmProgress : public QDialog, public update::HttpProgress {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);
    ~TfrmProgress() override;

    // The caption and the empty label a download begins with.
    void prepare_for_download();
    // Set once the user closed the window; read by the download's own thread.
    const std::atomic<bool>& cancel_requested() const { return cancel_requested_; }

    // A download given up as too slow is also said in a box: the window closes right after.
    void OnIdStatus(update::HttpStatus status) override;
    void OnIdWorkBegin(std::int64_t expected) override;
    void OnIdWork(std::int64_t count) override;

    void reject() override;

private:
    std::unique_ptr<Ui::TfrmProgress> ui_;
    std::atomic<bool> cancel_requested_{false};
};

} // namespace ui
