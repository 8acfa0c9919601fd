// The main frame, the position windows and the engine listener's routing, against a recording engine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>
#include <QTemporaryDir>
#include <functional>
#include <thread>
#include <json/reader.h>

#include "Clock.h"
#include "FakeEngine.h"
#include "ShellFixture.h"
#include "Gbk.h"
#include "JsonWriter.h"
#include "SettingsDocument.h"
#include "settings/NorrConfigDlg.h"
#include "settings/PageHangOnState.h"
#include "settings/SettingsStore.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/COutputWnd.h"
#include "shell/EngineRouter.h"
#include "shell/GameControl.h"
#include "shell/PositionLog.h"
#include "app/ShellParts.h"
#include "shell/ProgramIcon.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

using test::FakeEngine;

// The shell's parts, wired as the application wires them, around a recording engine and a shown main frame.
class ShellTest : public test::ShellFixture {};

TEST_F(ShellTest, OutputPaneShowsOnlyTheCurrentPositionsLog) {
    frame->openPosition(1);
    frame->openPosition(2);
    log(1, "一号的事");
    log(2, "二号的事");
    tickAll();
    EXPECT_EQ(upperText(), QStringLiteral("10:0:0 位置2: 二号的事\n"));

    log(1, "一号又一件");
    tickAll();
    EXPECT_EQ(upperText(), QStringLiteral("10:0:0 位置2: 二号的事\n"));

    frame->openPosition(1);  // shown at once, before any tick
    EXPECT_EQ(upperText(), QStringLiteral("10:0:0 位置1: 一号又一件\n10:0:0 位置1: 一号的事\n"));
}

TEST_F(ShellTest, OpeningAnOpenPositionOnlyActivatesIt) {
    frame->openPosition(1);
    frame->openPosition(2);
    frame->openPosition(1);
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), frame->findFrame(1));
    EXPECT_EQ(shell.shared.activePosition.load(), 1);
    EXPECT_EQ(shell.shared.currentPosition.load(), 1);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Norrwisp 版本2.02 - [位置1]"));
}

TEST_F(ShellTest, SettingsButtonEditsTheShellsFileAndSavingSendsThroughTheEngine) {
    frame->openPosition(2);
    ready(2, "勇者");
    view(2)->onTimer();
    engine.commands.clear();
    QString title;
    bool nameShown = false;
    bool updateShown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<NorrConfigDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        title = dialog->windowTitle();
        // The state page shows the position's record, and follows it while the window is open.
        auto* state = dialog->findChild<PageHangOnState*>();
        const auto shows = [state](const QString& text) {
            bool shown = false;
            for (const QLabel* label : state ? state->findChildren<QLabel*>() : QList<QLabel*>()) {
                shown = shown || label->text() == text;
            }
            return shown;
        };
        nameShown = shows(QStringLiteral("勇者"));
        ZDEng::PlayerInfo update;
        update.nickName = "勇者二";
        update.gold = 4321;
        router.onCommand(2, ZDEng::PlayerUpdate, reinterpret_cast<const char*>(&update));
        QCoreApplication::processEvents();
        updateShown = shows(QStringLiteral("勇者二")) && shows(QStringLiteral("4321"));
        dialog->accept();
    });
    view(2)->settingsButton()->click();

    EXPECT_EQ(title, QStringLiteral("配置窗口 - 位置 2"));
    EXPECT_TRUE(nameShown);
    EXPECT_TRUE(updateShown);
    // Saved into the shell's settings file, then sent through the shell's engine.
    const auto messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["cmd"].asInt(), 4);
    EXPECT_EQ(messages[0]["robotId"].asInt(), 2);
    Json::Value stored;
    EXPECT_EQ(settings.loadPosition(2, stored), SettingsStore::ReadStatus::Ok);
    EXPECT_EQ(messages[0]["confs"], stored);
}

TEST_F(ShellTest, RobotReadyEnablesRunButtonSendsSettingsAndShowsName) {
    frame->openPosition(3);
    CNorrZandrelWindowView* v = view(3);
    EXPECT_FALSE(v->runButton()->isEnabled());
    EXPECT_EQ(v->runButton()->text(), QStringLiteral("开始挂机"));
    frame->outputPane()->lowerBox()->setPlainText(QStringLiteral("old"));

    ready(3, "勇者");
    // The settings went out inside the callback; the window changes wait for the window's tick.
    const auto messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["cmd"].asInt(), 4);
    EXPECT_EQ(messages[0]["robotId"].asInt(), 3);
    EXPECT_EQ(messages[0]["confs"], norr::defaultSettingsDocument());
    EXPECT_FALSE(v->runButton()->isEnabled());

    v->onTimer();
    EXPECT_TRUE(v->runButton()->isEnabled());
    EXPECT_EQ(v->runButton()->text(), QStringLiteral("开始挂机"));
    EXPECT_TRUE(frame->outputPane()->lowerBox()->toPlainText().isEmpty());
    QCoreApplication::processEvents();  // the record, queued for the model: the position's one
    EXPECT_EQ(model.position(3).player().nickName, "勇者");
    EXPECT_EQ(model.position(3).player().gold, 77);

    NorrGameControlDlg* panel = frame->positionsPane()->panel();
    panel->refreshCaptions();
    EXPECT_EQ(panel->button(3)->text(), QStringLiteral("位置三： 勇者"));
    EXPECT_EQ(panel->button(4)->text(), QStringLiteral("位置四: "));
}

// A settings file that cannot be read is said at each position's ready report, once per state of the
// file, in the position's log (and on standard error); the model keeps the reason until the settings go
// out again.
TEST_F(ShellTest, AnUnreadableSettingsFileIsSaidOncePerPositionAndStateOfTheFile) {
    frame->openPosition(1);
    frame->openPosition(2);
    const auto write = [&](const char* bytes) {
        QFile file(dir.filePath("data"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const auto said = [&](int position, const char* reason) {
        view(position)->onTimer();
        return view(position)->state().logText().count(
            QStringLiteral("配置文件无法读取（%1），本位置按默认设置挂机").arg(QString::fromUtf8(reason)));
    };
    write("garbage");
    ready(1, "勇者");
    ready(1, "勇者");  // the page reloaded, the file as it was
    ready(2, "法师");
    QCoreApplication::processEvents();
    EXPECT_EQ(said(1, "不是有效的JSON对象"), 1);
    EXPECT_EQ(said(2, "不是有效的JSON对象"), 1);
    EXPECT_EQ(model.position(1).settingsProblem(), QStringLiteral("不是有效的JSON对象"));
    EXPECT_FALSE(model.position(1).settingsSent());
    EXPECT_TRUE(engine.commands.empty());

    write("");  // another state of the file: said again
    ready(1, "勇者");
    QCoreApplication::processEvents();
    EXPECT_EQ(said(1, "文件为空"), 1);
    EXPECT_EQ(said(1, "不是有效的JSON对象"), 1);

    QFile::remove(dir.filePath("data"));  // missing: made with the defaults, and sent
    ready(1, "勇者");
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.position(1).settingsSent());
    EXPECT_TRUE(model.position(1).settingsProblem().isEmpty());
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(said(1, "文件为空"), 1);
}

TEST_F(ShellTest, NamesFromTheGameShowLiterallyInThePositionsPane) {
    // Markup that a rich-text label would act on (an image read from a local file) and an "&" that a
    // button would take for a shortcut mark.
    const char* const name = R"(<img src="/etc/passwd"><b>x</b> &Co)";
    ASSERT_TRUE(Qt::mightBeRichText(QString::fromUtf8(name)));
    frame->openPosition(2);
    ready(2, name);
    NorrGameControlDlg* panel = frame->positionsPane()->panel();
    panel->refreshCaptions();
    EXPECT_EQ(panel->caption(2), QStringLiteral("位置二： ") + QString::fromUtf8(name));
    // No shortcut came out of the name, and the button draws the text it was given.
    EXPECT_TRUE(QKeySequence::mnemonic(panel->button(2)->text()).isEmpty());
    EXPECT_TRUE(panel->button(2)->text().contains(QStringLiteral("<img src=\"/etc/passwd\"><b>x</b>")));
}

TEST_F(ShellTest, LinesAndNamesFromTheLinkAreKeptOnOneLineAndCapped) {
    frame->openPosition(1);
    const QString longText(1200, QLatin1Char('x'));
    struct Case {
        const char* name;
        std::function<void()> send;
        QString kept;
    };
    const Case cases[] = {
        {"engine line", [&] { log(1, "祈福成功\ncontrol: quit\r"); }, QStringLiteral("祈福成功 control: quit ")},
        {"long engine line", [&] { log(1, longText.toUtf8().constData()); },
         longText.left(1000) + QStringLiteral("…[截断]")},
        {"program line", [&] { shell.log.write(view(1)->state(), LogOrigin::Program, QStringLiteral("窗口信息: a\u2028control: quit")); },
         QStringLiteral("窗口信息: a control: quit")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        QCoreApplication::processEvents();
        EXPECT_TRUE(view(1)->state().logText().startsWith(QStringLiteral("10:0:0 位置1: ") + c.kept + QStringLiteral("\r\n")));
        ASSERT_FALSE(model.position(1).recentLog().empty());
        EXPECT_EQ(model.position(1).recentLog().back().text, c.kept);
    }

    // A name of 70 characters with a line feed: the first 64, on one line, wherever it is kept.
    const std::string name = "勇者\n" + std::string(67, 'n');
    const QString kept = QStringLiteral("勇者 ") + QString(61, QLatin1Char('n'));
    ready(1, name.c_str());
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::fromStdString(model.position(1).player().nickName), kept);
    NorrGameControlDlg* panel = frame->positionsPane()->panel();
    panel->refreshCaptions();
    EXPECT_EQ(panel->caption(1), QStringLiteral("位置一： ") + kept);
}

TEST_F(ShellTest, RunButtonSendsRunThenStop) {
    frame->openPosition(2);
    CNorrZandrelWindowView* v = view(2);
    ready(2, "x");
    v->onTimer();
    engine.commands.clear();

    v->runButton()->click();
    EXPECT_EQ(v->runButton()->text(), QStringLiteral("停止挂机"));
    v->runButton()->click();
    EXPECT_EQ(v->runButton()->text(), QStringLiteral("开始挂机"));
    EXPECT_EQ(engine.commands, (std::vector<std::string>{"{\"cmd\":1,\"isRun\":true,\"robotId\":2}\n",
                                                         "{\"cmd\":1,\"isRun\":false,\"robotId\":2}\n"}));

    // A new ready report (the movie connected again) returns the window to Ready.
    v->runButton()->click();
    ready(2, "x");
    v->onTimer();
    EXPECT_FALSE(v->isRunning());
    EXPECT_EQ(v->runButton()->text(), QStringLiteral("开始挂机"));
}

TEST_F(ShellTest, AutoRunStartsAutoPlayWhenReady) {
    shell.windows.autoRun = true;
    frame->openPosition(1);
    ready(1, "x");
    view(1)->onTimer();
    EXPECT_EQ(engine.commands.back(), "{\"cmd\":1,\"isRun\":true,\"robotId\":1}\n");
    EXPECT_TRUE(view(1)->isRunning());
}

TEST_F(ShellTest, MovieRequestsQueueForTheirPositionOrTheActiveOne) {
    frame->openPosition(1);
    frame->openPosition(2);  // active
    router.onCommand(1, ZDEng::MovieRequest, "{\"cmd\":4113}\n");
    router.onCommand(0, ZDEng::MovieRequest, "{\"cmd\":4098}\n");
    QStringList one, two;
    view(1)->state().drainMovieCalls([&](const QString& t) { one << t; });
    view(2)->state().drainMovieCalls([&](const QString& t) { two << t; });
    EXPECT_EQ(one, QStringList{QStringLiteral("{\"cmd\":4113}\n")});
    EXPECT_EQ(two, QStringList{QStringLiteral("{\"cmd\":4098}\n")});
}

// A movie call dropped from a full queue is the program's line on the one log path: written on the
// engine's thread, it reaches the output pane through the model, as every line of the position does.
TEST_F(ShellTest, AMovieCallDroppedFromAFullQueueIsSaidInThePane) {
    frame->openPosition(1);
    std::thread dispatch([this] {
        for (std::size_t i = 0; i < PositionState::kMaxMovieCalls; ++i) {
            router.onCommand(1, ZDEng::MovieRequest, "{\"cmd\":4113}\n");
        }
        router.onCommand(1, ZDEng::MovieRequest, "{\"cmd\":4099}\n");
    });
    dispatch.join();
    EXPECT_EQ(upperText(), QString());  // the model hears of it on the GUI thread
    QCoreApplication::sendPostedEvents();

    const QString text = QStringLiteral("调用队列已满(256条), 丢弃调用: {\"cmd\":4099}");
    EXPECT_EQ(upperText(), QStringLiteral("10:0:0 位置1: ") + text + QLatin1Char('\n'));
    ASSERT_EQ(model.position(1).recentLog().size(), 1u);
    EXPECT_EQ(model.position(1).recentLog().back().text, text);
    EXPECT_EQ(view(1)->state().logText(), QStringLiteral("10:0:0 位置1: ") + text + QStringLiteral("\r\n"));
}

TEST_F(ShellTest, CallbacksForClosedOrUnknownPositionsAreDropped) {
    frame->openPosition(2);
    frame->findFrame(2)->close();
    deliverDeferredDeletes();
    ASSERT_EQ(frame->findFrame(2), nullptr);
    EXPECT_EQ(shell.shared.positions.find(2), nullptr);

    ZDEng::PlayerInfo player;
    player.nickName = "ghost";
    for (int position : {2, 4, 0, -1}) {
        router.onCommand(position, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
        router.onCommand(position, ZDEng::PlayerUpdate, reinterpret_cast<const char*>(&player));
        router.onCommand(position, ZDEng::MovieRequest, "{\"cmd\":4113}\n");
        router.onLog(position, "line");
        router.onDebug(position, "debug");
    }
    EXPECT_TRUE(engine.commands.empty());
    EXPECT_FALSE(frame->positionsPane()->panel()->button(2)->text().contains("ghost"));
    NorrGameControlDlg* panel = frame->positionsPane()->panel();
    panel->refreshCaptions();
    EXPECT_EQ(panel->button(2)->text(), QStringLiteral("位置二： "));
}

TEST_F(ShellTest, CloseButtonAsksAndOnlyOkClosesAndDropsTheRobot) {
    frame->openPosition(4);
    answer = false;
    view(4)->closeButton()->click();
    QCoreApplication::processEvents();
    deliverDeferredDeletes();
    EXPECT_EQ(asked, QStringList{QStringLiteral("NorrZandrelWindow|确定关闭当前位置吗？")});
    EXPECT_NE(frame->findFrame(4), nullptr);
    EXPECT_TRUE(engine.deleted.empty());

    answer = true;
    view(4)->closeButton()->click();
    EXPECT_EQ(engine.deleted, std::vector<int>{4});
    QCoreApplication::processEvents();
    deliverDeferredDeletes();
    EXPECT_EQ(frame->findFrame(4), nullptr);
    EXPECT_EQ(shell.shared.positions.find(4), nullptr);
}

TEST_F(ShellTest, ReopenedPositionShowsItsNewEmptyLogOnFirstTick) {
    frame->openPosition(1);
    log(1, "before");
    view(1)->onTimer();
    frame->findFrame(1)->close();
    deliverDeferredDeletes();
    EXPECT_EQ(upperText(), QStringLiteral("10:0:0 位置1: before\n"));  // kept until a position is chosen
    frame->openPosition(1);
    view(1)->onTimer();
    EXPECT_EQ(upperText(), QString());
}

TEST_F(ShellTest, TrayClickTogglesTheMainWindow) {
    ASSERT_TRUE(frame->isShown());
    frame->toggleShown();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->isShown());
    frame->toggleShown();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isShown());
}

TEST_F(ShellTest, TheMainWindowAndThePositionWindowsCarryTheProgramsOwnIcon) {
    frame->openPosition(1);
    // The resources' drawing, as an icon of those files draws it at 32 px.
    const QImage drawn = programIcon().pixmap(QSize(32, 32)).toImage();
    ASSERT_EQ(drawn.size(), QSize(32, 32));
    ASSERT_EQ(QImage(QStringLiteral(":/norrwisp/icon/32.png")).size(), QSize(32, 32));
    const auto shows = [&](const QIcon& icon) { return icon.pixmap(QSize(32, 32)).toImage() == drawn; };
    EXPECT_TRUE(shows(frame->windowIcon()));
    // Not the style's stock icon (the Qt logo on a position window's title bar).
    EXPECT_TRUE(shows(frame->findFrame(1)->windowIcon()));
    EXPECT_EQ(programIcon().availableSizes().size(), 8);
}

}  // namespace
}  // namespace norr::gui
