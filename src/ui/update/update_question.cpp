#include "ui/update/update_question.h"

#include "ui/common/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace ui {
namespace {

// The size of the changes' area, in Chinese characters and lines of its font; never more than
// half the screen, so that the question and its buttons fit beside it.
constexpr int area_columns = 32;
constexpr int area_lines = 12;

QLabel* plain_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The changes as lines for the area, without the line end after the last.
QString change_lines(const std::string& changes)
{
    QString text = QString::fromStdString(changes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QPlainTextEdit* changes_area(const std::string& changes, QWidget* parent)
{
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(QStringLiteral("changes"));
    area->setReadOnly(true);
    // Chinese text may break between any two characters anyway. Breaking anywhere also wraps a
    // line without blanks, however long, and quickly: looking for blanks in a line of 65,000
    // characters that has none would hold the window for over half a second.
    area->setWordWrapMode(QTextOption::WrapAnywhere);
    area->setPlainText(change_lines(changes));
    const QFontMetrics metrics(area->font());
    const QSize wanted(metrics.horizontalAdvance(QStringLiteral("汉")) * area_columns,
                       metrics.lineSpacing() * area_lines);
    area->setFixedSize(wanted.boundedTo(area->screen()->availableGeometry().size() / 2));
    return area;
}

int ask(const std::string& current, const update::VersionFile& offered)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("update_question"));
    dialog.setWindowTitle(QStringLiteral("确认"));
    auto* icon = new QLabel(&dialog);
    const int icon_size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &dialog).pixmap(icon_size));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(plain_label(QStringLiteral("当前版本软件: %1\n\n最新版本软件: %2\n\n新版软件相对上一版本的更改:")
                                      .arg(QString::fromStdString(current), QString::fromStdString(offered.latest)),
                                  &dialog),
                      0, 1);
    layout->addWidget(changes_area(offered.changes, &dialog), 1, 1);
    layout->addWidget(plain_label(QStringLiteral("升级吗？"), &dialog), 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return dialog.exec() == QDialog::Accepted ? button::ok : button::cancel;
}

} // namespace

bool confirm_upgrade(const std::string& current, const update::VersionFile& offered)
{
    const QString question =
        QStringLiteral("当前版本软件: %1\r\r最新版本软件: %2\r\r新版软件相对上一版本的更改:\r%3\r\r升级吗？")
            .arg(QString::fromStdString(current), QString::fromStdString(offered.latest),
                 QString::fromStdString(offered.changes));
    return own_msg_box(QStringLiteral("确认"), question, mb::ok_cancel | mb::icon_question,
                       [&] { return ask(current, offered); }) == button::ok;
}

} // namespace ui
