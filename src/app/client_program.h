#pragma once

#include "ui/common/event_loop_bridge.h"
#include "ui/common/keychain_credential_store.h"

#include <memory>

class QApplication;

namespace datamodule {
class TDM;
}

namespace ui {
class TFrm_main;
class TFrm_progress;
} // namespace ui

namespace app {

// Everything the client is made of, made in the order the program needs and let go of in
// reverse: the look and the event-loop bridge first, then the data module, then the main
// window, which borrows the data module and so goes first at the end. Before any of that the
// program holds itself as a running copy, unless an updater is replacing it right now or it has
// just handed over a new program that an earlier run downloaded: then nothing more is made and
// the program is to end.
class ClientProgram {
public:
    explicit ClientProgram(QApplication& app);
    ~ClientProgram();
    ClientProgram(const ClientProgram&) = delete;
    ClientProgram& operator=(const ClientProgram&) = delete;

    bool may_run() const { return may_run_; }
    ui::TFrm_main& main_window() { return *main_window_; }

private:
    bool may_run_ = false;
    ui::EventLoopBridge bridge_;
    ui::KeychainCredentialStore credentials_;
    std::unique_ptr<ui::TFrm_progress> progress_;
    std::unique_ptr<datamodule::TDM> dm_;
    std::unique_ptr<ui::TFrm_main> main_window_;
};

} // namespace app
