// The fixture of the shell's window tests: the shell's parts wired as the application wires them (ShellParts),
// a recording engine, a settings file of the test's own, a state model on a manual clock at 10:00:00,
// the engine router, the alert rules, a confirm that records its questions and gives `answer`, and a
// shown main frame. Its engine callbacks deliver what they queue for the model at once, as the GUI
// thread's loop would.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <json/reader.h>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "FakeEngine.h"
#include "Gbk.h"
#include "JsonWriter.h"
#include "app/ShellParts.h"
#include "settings/SettingsStore.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/COutputWnd.h"
#include "shell/EngineRouter.h"
#include "state/ProgramModel.h"

namespace norr::gui::test {

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() {
        clock.setTimeOfDay(10, 0, 0);
        shell.setEngine(&engine);
        shell.setSettings(&settings);
        shell.setModel(&model);
        shell.windows.confirm = [this](QWidget*, const QString& caption, const QString& text) {
            asked << caption + "|" + text;
            return answer;
        };
        shell.makeAlerts();
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
        frame->show();
    }

    CNorrZandrelWindowView* view(int position) const {
        CChildFrame* child = frame->findFrame(position);
        return child ? child->view() : nullptr;
    }
    void tickAll() const {
        for (int n = 1; n <= 5; ++n) {
            if (auto* v = view(n)) v->onTimer();
        }
    }
    static void deliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString upperText() const { return frame->outputPane()->upperBox()->toPlainText(); }
    // An engine callback, and the GUI thread's loop taking the calls it queued for the model.
    void log(int position, const char* utf8) {
        router.onLog(position, norr::toGbk(utf8).c_str());
        QCoreApplication::sendPostedEvents();
    }
    void ready(int position, const char* nickName) {
        ZDEng::PlayerInfo player;
        player.nickName = nickName;
        player.gold = 77;
        router.onCommand(position, ZDEng::RobotReady, reinterpret_cast<const char*>(&player));
        player.nickName = "changed after the call";
        QCoreApplication::sendPostedEvents();
    }
    // The JSON of the engine's recorded commands.
    std::vector<Json::Value> sent() const {
        std::vector<Json::Value> out;
        for (const std::string& text : engine.commands) {
            Json::Value value;
            EXPECT_TRUE(norr::parseJson(text, value)) << text;
            out.push_back(value);
        }
        return out;
    }

    QTemporaryDir dir;
    norr::ManualClock clock;
    norr::ScopedClock scopedClock{clock};
    FakeEngine engine;
    // A fresh settings file of the test's own, whose messages go to the recording engine.
    SettingsStore settings{dir.filePath("data").toStdString(), commandSink(engine)};
    ProgramModel model{QString(), QStringLiteral("2.02")};
    ShellParts shell;
    EngineRouter router{shell.routing};
    bool answer = false;
    QStringList asked;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace norr::gui::test
