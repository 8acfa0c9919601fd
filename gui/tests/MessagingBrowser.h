// A browser host that tells of its page's messages by the signal the program's browser host has
// (pageMessage), and counts its page's reloads.
#pragma once

#include <QObject>
#include <memory>

#include "CountingBrowser.h"
#include "shell/ShellContext.h"

namespace norr::gui::test {

class MessagingBrowser : public QObject, public CountingBrowser {
    Q_OBJECT
public:
    using CountingBrowser::CountingBrowser;
signals:
    void pageMessage(const QString& message);
};

// Gives every position window the shell opens a MessagingBrowser; `last` is the one made last, and
// `reloads` counts the reloads of all of them.
struct MessagingBrowsers {
    explicit MessagingBrowsers(ShellContext& shell) {
        shell.browserFactory = [this](CNorrZandrelWindowView&) {
            auto made = std::make_unique<MessagingBrowser>(reloads);
            last = made.get();
            return made;
        };
    }
    int reloads = 0;
    MessagingBrowser* last = nullptr;
};

}  // namespace norr::gui::test
