// Until the settings window is built: an empty dialog with the window's title, so the button works.
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "shell/SettingsHooks.h"

namespace norr::gui {

void openSettingsWindow(QWidget* parent, int position, const ZDEng::PlayerInfo&) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("配置窗口 - 位置 ") + QString::number(position));
    auto* layout = new QVBoxLayout(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

}  // namespace norr::gui
