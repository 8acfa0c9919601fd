#include "settings/BackgroundPage.h"

#include <QPainter>
#include <QPixmap>

// The bitmap lives in the settings library's resources; a static library must register them itself, from
// outside any namespace.
static void initSettingsResources() { Q_INIT_RESOURCE(settings); }

namespace {

const QPixmap& backgroundBitmap() {
    static const QPixmap bitmap = [] {
        initSettingsResources();
        return QPixmap(QStringLiteral(":/settings/background.png"));
    }();
    return bitmap;
}

}  // namespace

BackgroundPage::BackgroundPage(QWidget* parent) : QWidget(parent) {}

void BackgroundPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), backgroundBitmap());
}
