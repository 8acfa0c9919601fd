// Renders the settings window once per tab into PNG files, so a person can check that every caption is
// legible. Usage: settings_screenshots OUTPUT_DIR (run it under a display, e.g. tests/screenshot-tabs.sh).
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

#include "settings/NorrConfigDlg.h"
#include "settings/SettingsStore.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    SettingsStore store(work.filePath(QStringLiteral("data")).toStdString(), [](const std::string&) {});
    ZDEng::PlayerInfo info;
    info.nickName = "北风";
    info.grades = 37;
    info.gold = 125000;

    NorrConfigDlg dialog(2, store);
    dialog.showPlayer(info);
    dialog.show();
    for (int tab = 0; tab < dialog.tabs()->count(); ++tab) {
        dialog.tabs()->setCurrentIndex(tab);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();  // layouts
        const QString file = out.filePath(QStringLiteral("settings-tab%1.png").arg(tab));
        if (!dialog.grab().save(file)) return 1;
        std::printf("%s\n", file.toLocal8Bit().constData());
    }
    return 0;
}
