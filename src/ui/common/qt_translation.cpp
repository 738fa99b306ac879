/*
 * Installs Qt's own Chinese texts on the application, parented to it so that the translator lives
 * as long as the application does.
 */
#include "ui/common/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace ui {

bool install_qt_translation(QCoreApplication& app)
{
    auto translator = std::make_unique<QTranslator>(&app);
    // On failure the unique_ptr frees the translator and nothing is installed.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}

} // namespace ui
