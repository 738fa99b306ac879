#include "ui/common/look.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace ui {

QFont screen_font()
{
    QFont font(QStringLiteral("SimSun"));
    font.setPixelSize(14);
    return font;
}

void apply_look(QApplication& app)
{
    // Where SimSun is not installed (any system but Chinese Windows) fall back to the CJK
    // fonts a desktop usually has, in this order.
    const QStringList fallbacks{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei")};
    QFont::insertSubstitutions(QStringLiteral("SimSun"), fallbacks);
    QFont::insertSubstitutions(QStringLiteral("宋体"), fallbacks);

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
