// A browser host that only counts how often its page was reloaded.
#pragma once

#include <QWidget>

#include "shell/BrowserHost.h"

namespace norr::gui::test {

class CountingBrowser : public BrowserHost {
public:
    explicit CountingBrowser(int& reloads) : m_reloads(reloads) {}
    QWidget* widget() override { return &m_widget; }
    void startPage() override {}
    void runMovieCalls() override {}
    void reloadPage() override { ++m_reloads; }

private:
    int& m_reloads;
    QWidget m_widget;
};

}  // namespace norr::gui::test
