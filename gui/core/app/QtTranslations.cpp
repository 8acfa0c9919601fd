#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace norr::gui {

int installQtTranslations(QCoreApplication& app) {
    // The program speaks Chinese whatever the desktop's locale, so Qt's texts follow the program.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int installed = 0;
    for (const char* catalogue : {"qtbase", "qtwebengine"}) {
        auto* translator = new QTranslator(&app);  // the application deletes it
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), directory) &&
            app.installTranslator(translator)) {
            ++installed;
        } else {
            delete translator;
        }
    }
    return installed;
}

}  // namespace norr::gui
