// A browser host that tells of its page's messages by the signal the program's browser host has
// (pageMessage), and counts its page's reloads.
#pragma once

#include <QObject>

#include "CountingBrowser.h"

namespace norr::gui::test {

class MessagingBrowser : public QObject, public CountingBrowser {
    Q_OBJECT
public:
    using CountingBrowser::CountingBrowser;
signals:
    void pageMessage(const QString& message);
};

}  // namespace norr::gui::test
