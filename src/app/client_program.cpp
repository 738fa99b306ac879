/*
 * Builds the client in one constructor; look, translation and application name are set before the
 * running-copy check, so they hold even when the program is to end.
 */
#include "app/client_program.h"

#include "datamodule/tdm.h"
#include "platform/paths.h"
#include "ui/common/look.h"
#include "ui/common/qt_translation.h"
#include "ui/main/frm_busy_prompt.h"
#include "ui/main/frm_main.h"
#include "ui/update/running_copy.h"

#include <QApplication>

namespace app {

ClientProgram::ClientProgram(QApplication& app)
{
    ui::apply_look(app);
    ui::install_qt_translation(app);
    QApplication::setApplicationName(QString::fromUtf8(ui::TFrm_main::title));
    may_run_ = ui::start_as_running_copy(platform::own_executable_path());
    // From here on progress_, dm_ and main_window_ stay null, so main_window() must not be called.
    if (!may_run_)
        return;
    progress_ = std::make_unique<ui::TFrm_progress>();
    datamodule::TDMSetup setup;
    setup.credentials = &credentials_;
    setup.progress = progress_.get();
    dm_ = std::make_unique<datamodule::TDM>(setup);
    main_window_ = std::make_unique<ui::TFrm_main>(*dm_);
}

// Defined here, where TDM and the forms are complete types, so the unique_ptrs can delete them.
ClientProgram::~ClientProgram() = default;

} // namespace app
