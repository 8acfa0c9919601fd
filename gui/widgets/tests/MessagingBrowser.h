// A browser host whose page messages a test sends (emit pageMessage, the signal every browser host has),
// and which counts its page's reloads.
#pragma once

#include <memory>

#include "CountingBrowser.h"
#include "shell/PositionWindowContext.h"

namespace norr::gui::test {

class MessagingBrowser : public CountingBrowser {
public:
    using CountingBrowser::CountingBrowser;
};

// Gives every position window opened with `windows` a MessagingBrowser; `last` is the one made last, and
// `reloads` counts the reloads of all of them.
struct MessagingBrowsers {
    explicit MessagingBrowsers(PositionWindowContext& windows) {
        windows.browserFactory = [this](const BrowserSite&) {
            auto made = std::make_unique<MessagingBrowser>(reloads);
            last = made.get();
            return made;
        };
    }
    int reloads = 0;
    MessagingBrowser* last = nullptr;
};

}  // namespace norr::gui::test
