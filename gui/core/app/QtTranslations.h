// Qt's own texts in the program's language: the stock dialogs (message boxes' buttons, the file
// dialog) and the web view's menus speak Chinese as the rest of the program does. The catalogues are
// Qt's (Debian's qt6-translations-l10n), read from Qt's translations directory; without them Qt's texts
// stay English and nothing else changes.
//
// Threads: GUI thread, once the application object exists.
#pragma once

class QCoreApplication;

namespace norr::gui {

// Installs Qt's Chinese (zh_CN) catalogues into `app`, which owns them. Returns how many were found.
int installQtTranslations(QCoreApplication& app);

}  // namespace norr::gui
