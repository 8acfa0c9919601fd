// The settings window ("挂机设置"): six tabs (the state page and the five settings pages), "保存" and
// "取消", editing one position's settings document in the settings file. Saving rewrites the position's
// member of the file and then sends the saved document to the engine; cancelling touches neither.
// "复制到其他位置…" copies the settings as the pages show them to the positions chosen in a small window
// (CopySettingsDialog): one write of the file, the chosen positions' robots sent theirs (SettingsCopy);
// this position itself is saved only by "保存".
//
// GUI thread only. The file goes through a SettingsStore, which serialises access to it.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ZDEngine.h"

class PageHangOnState;
class QTabWidget;
class SettingsPage;
class SettingsStore;

class NorrConfigDlg : public QDialog {
    Q_OBJECT
public:
    // Shows an error text to the user; by default a message box with the program's title.
    using ErrorReporter = std::function<void(const QString& text)>;

    NorrConfigDlg(int position, SettingsStore& store, QWidget* parent = nullptr);

    int position() const { return m_position; }
    // The position's player record on the state page (the position window hands it over, and again
    // whenever it changes).
    void showPlayer(const ZDEng::PlayerInfo& player);
    void setErrorReporter(ErrorReporter reporter);
    // Also told of every error text the window reports (headless or with line commands the program
    // writes it on standard error and in the position's log); none by default.
    void setErrorEcho(ErrorReporter echo);
    // Asks which positions "复制到其他位置…" copies to; by default CopySettingsDialog. A seam for tests.
    using CopyTargetChooser = std::function<std::vector<int>(int from)>;
    void setCopyTargetChooser(CopyTargetChooser chooser) { m_chooseTargets = std::move(chooser); }
    // "复制到其他位置…": asks, then copies. True when something was copied.
    bool copyToOthers();

    // Sets the five settings pages from the position's document in the file (creating the file with
    // defaults when it is missing or empty). Runs when the window is first shown.
    void LoadSettings();
    // Rewrites the position's member of the file from the five pages. True when the file was replaced;
    // otherwise `writeError` receives why the write failed (empty when nothing was written because the
    // file could not be read).
    bool SaveSettings(std::string* writeError = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    // The settings pages in section order.
    const std::array<SettingsPage*, 5>& settingsPages() const { return m_pages; }

public slots:
    // "保存": closes the window, then saves and sends the position's settings.
    void accept() override;

signals:
    // The file now holds what the window showed (emitted by "保存", before the settings are sent).
    void saved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void report(const QString& text);

    const int m_position;
    SettingsStore& m_store;
    QTabWidget* m_tabs;
    std::array<SettingsPage*, 5> m_pages{};
    PageHangOnState* m_statePage;
    ErrorReporter m_reportError;
    ErrorReporter m_echoError;
    CopyTargetChooser m_chooseTargets;
    bool m_loaded = false;
};
