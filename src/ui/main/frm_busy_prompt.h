#pragma once

#include "datamodule/progress_prompt.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFrm_progress;
}

namespace ui {

// The busy prompt shown while a login waits for the server. It has no close box and
// ignores Escape: it goes away when the login is done, not before.
class TFrm_progress final : public QDialog, public datamodule::ProgressPrompt {
    Q_OBJECT

public:
    explicit TFrm_progress(QWidget* parent = nullptr);
    ~TFrm_progress() override;

    void show_progress(const std::string& text) override;
    void hide_progress() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    std::unique_ptr<Ui::TFrm_progress> ui_;
};

} // namespace ui
