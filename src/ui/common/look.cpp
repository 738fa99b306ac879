#include "ui/common/look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace ui {
namespace {

// Where SimSun is not installed (any system but Chinese Windows) the CJK fonts a desktop
// usually has stand in, in this order.
const QStringList& fallback_families()
{
    static const QStringList families{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei")};
    return families;
}

// The family the screens are drawn in, named as installed. Qt looks for a missing family
// by sorting every installed font against it before it tries the substitutes, a good part
// of the program's start; naming the family that is there skips that search.
QString screen_family()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& wanted : QStringList{QStringLiteral("SimSun")} + fallback_families())
            if (installed.contains(wanted, Qt::CaseInsensitive))
                return wanted;
        return QStringLiteral("SimSun");
    }();
    return family;
}

} // namespace

QFont screen_font()
{
    QFont font(screen_family());
    font.setPixelSize(14);
    return font;
}

void apply_look(QApplication& app)
{
    // Screens that name the font themselves get the same stand-ins.
    QFont::insertSubstitutions(QStringLiteral("SimSun"), fallback_families());
    QFont::insertSubstitutions(QStringLiteral("宋体"), fallback_families());

    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette light = app.style()->standardPalette();
    light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    light.setColor(QPalette::Highlight, QColor(0x33, 0x99, 0xFF));
    app.setPalette(light);
    app.setFont(screen_font());
}

} // namespace ui
