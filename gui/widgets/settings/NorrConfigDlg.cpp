#include "settings/NorrConfigDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "JsonWriter.h"
#include "settings/PageHangOnState.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsPages.h"
#include "settings/CopySettingsDialog.h"
#include "settings/SettingsCopy.h"
#include "SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace {

const char* const kReadError = "读取配置信息错误！";
const char* const kSaveError = "保存配置信息失败！";
const char* const kKeptAs = "原来的文件已另存为 ";
const char* const kNotKept = "无法另存原来的文件，它不会被覆盖。";
const char* const kUnreadable = "无法读取文件 %1，它不会被覆盖。";

// The read error, followed by what became of the unreadable file.
QString readErrorText(SettingsStore::ReadStatus status, const std::string& keptAs) {
    QString text = QString::fromUtf8(kReadError);
    if (status == SettingsStore::ReadStatus::Unkept) {
        text += QLatin1Char('\n') + QString::fromUtf8(kNotKept);
    } else if (status == SettingsStore::ReadStatus::Unreadable) {
        text += QLatin1Char('\n') + QString::fromUtf8(kUnreadable).arg(QString::fromLocal8Bit(keptAs.c_str()));
    } else if (!keptAs.empty()) {
        text += QLatin1Char('\n') + QString::fromUtf8(kKeptAs) + QString::fromLocal8Bit(keptAs.c_str());
    }
    return text;
}

}  // namespace

NorrConfigDlg::NorrConfigDlg(int position, SettingsStore& store, QWidget* parent)
    : QDialog(parent), m_position(position), m_store(store), m_tabs(new QTabWidget(this)),
      m_statePage(new PageHangOnState) {
    setWindowTitle(QStringLiteral("挂机设置"));
    setWindowIcon(QApplication::windowIcon());
    m_reportError = [this](const QString& text) {
        // Plain text: the message may carry a path, which is shown as it is.
        QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };

    m_tabs->setObjectName(QStringLiteral("1008"));
    m_pages = makeSettingsPages();
    m_tabs->addTab(m_statePage, QStringLiteral("挂机状态"));
    const char* const captions[] = {"基本/背包", "军事设置", "单人副本", "农场设置", "任务系统"};
    for (std::size_t i = 0; i < m_pages.size(); ++i) m_tabs->addTab(m_pages[i], QString::fromUtf8(captions[i]));
    m_tabs->setCurrentIndex(0);

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("IDOK"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(save, &QPushButton::clicked, this, &NorrConfigDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &NorrConfigDlg::reject);

    auto* copy = new QPushButton(QStringLiteral("复制到其他位置…"), this);
    copy->setObjectName(QStringLiteral("copyButton"));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, &NorrConfigDlg::copyToOthers);
    m_chooseTargets = [this](int from) {
        CopySettingsDialog ask(from, this);
        return ask.exec() == QDialog::Accepted ? ask.chosen() : std::vector<int>{};
    };

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(680, 600);
}

void NorrConfigDlg::setErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }

void NorrConfigDlg::setErrorEcho(ErrorReporter echo) { m_echoError = std::move(echo); }

void NorrConfigDlg::report(const QString& text) {
    // The echo first: a message box waits for its OK, and the line must not wait with it.
    if (m_echoError) m_echoError(text);
    if (m_reportError) m_reportError(text);
}

void NorrConfigDlg::showPlayer(const ZDEng::PlayerInfo& player) { m_statePage->showRecord(player); }

void NorrConfigDlg::showEvent(QShowEvent* event) {
    if (!m_loaded) {
        m_loaded = true;
        LoadSettings();
        setWindowTitle(QStringLiteral("配置窗口 - 位置 ") + QString::number(m_position));
    }
    QDialog::showEvent(event);
}

void NorrConfigDlg::LoadSettings() {
    Json::Value document;
    std::string keptAs;
    const SettingsStore::ReadStatus status = m_store.loadPosition(m_position, document, &keptAs);
    if (status != SettingsStore::ReadStatus::Ok) report(readErrorText(status, keptAs));
    // A missing member or section reaches its page as null, which loads as all zeros.
    loadDocument(m_pages, document);
}

bool NorrConfigDlg::SaveSettings(std::string* writeError) {
    const Json::Value document = saveDocument(m_pages);
    bool written = false;
    std::string keptAs;
    const SettingsStore::ReadStatus status = m_store.savePosition(m_position, document, &written, &keptAs, writeError);
    if (status != SettingsStore::ReadStatus::Ok) report(readErrorText(status, keptAs));
    return written;
}

bool NorrConfigDlg::copyToOthers() {
    const std::vector<int> targets = m_chooseTargets ? m_chooseTargets(m_position) : std::vector<int>{};
    if (targets.empty()) return false;
    SettingsCopy copy(m_store);
    const SettingsCopy::Outcome outcome = copy.copyDocument(saveDocument(m_pages), targets);
    if (!outcome.ok()) report(QString::fromStdString(outcome.error));
    return outcome.ok();
}

void NorrConfigDlg::accept() {
    QDialog::accept();
    // The pages still exist after the window closes; the file is rewritten before anything is sent.
    // A save that could not reach the disk is said out loud: the window has closed, and the user
    // would otherwise believe the new settings were kept. The reason follows when the write failed.
    std::string writeError;
    if (!SaveSettings(&writeError)) {
        QString text = QString::fromUtf8(kSaveError);
        if (!writeError.empty()) text += QStringLiteral("（%1）").arg(QString::fromLocal8Bit(writeError.c_str()));
        report(text);
    } else {
        emit saved();
    }
    m_store.sendPositionSettings(m_position);
}
