#include "widgets.h"
#include "build_paths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace ui_test {

void when_modal_shown(std::function<void(QWidget*)> action, int timeout_ms)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* poll = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(timeout_ms);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            poll->deleteLater();
            poll->stop();
            action(modal);
            return;
        }
        if (deadline->hasExpired()) {
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no modal window appeared within " << timeout_ms << " ms";
        }
    });
    poll->start(10);
}

bool wait_until(const std::function<bool()>& pred, int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

namespace {

// A picture in which something was drawn: not one colour throughout.
bool has_content(const QImage& picture)
{
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

QString screenshot(QWidget& widget, const QString& name)
{
    QDir dir(QString::fromUtf8(build_paths::screenshot_dir));
    EXPECT_TRUE(dir.mkpath(QStringLiteral("."))) << dir.path().toStdString();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const QImage picture = widget.grab().toImage();
    EXPECT_FALSE(picture.isNull()) << "nothing to take of " << name.toStdString();
    if (picture.isNull())
        return path;
    EXPECT_TRUE(has_content(picture)) << name.toStdString() << " is blank";
    // The same program may run twice at once (once per time zone): each picture replaces the
    // file whole, so neither ever reads the other's half-written one.
    QSaveFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit())
        << "not saved: " << path.toStdString();
    EXPECT_EQ(QImage(path).size(), picture.size()) << "not readable as saved: " << path.toStdString();
    return path;
}

} // namespace ui_test
