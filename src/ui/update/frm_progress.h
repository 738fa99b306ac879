#pragma once

#include "ui/update/http_get.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmProgress;
}

namespace ui {

// The window that shows a download's progress. The download blocks the event loop, so each
// handler repaints what it changed at once.
class TfrmProgress : public QDialog, public HttpProgress {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);
    ~TfrmProgress() override;

    // The caption and the empty label a download begins with.
    void prepare_for_download();

    void OnIdStatus(HttpStatus status) override;
    void OnIdWorkBegin(std::int64_t expected) override;
    void OnIdWork(std::int64_t count) override;

private:
    std::unique_ptr<Ui::TfrmProgress> ui_;
};

} // namespace ui
