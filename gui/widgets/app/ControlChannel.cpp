/*
 * Reads one text command at a time and turns it into a call on the program's actions, a press on a
 * widget, or a read of the model or the history; the answers go to m_out as lines with a fixed
 * prefix. handleLine() splits off the first word and compares it with each command in turn. A
 * command whose argument does not fit fails its condition and falls through to the final "unknown"
 * answer, or is refused by its own helper. Button presses and the quit are queued on the event
 * loop, so their answer is written before they take effect.
 */
#include "app/ControlChannel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

#include "engine/EngineHandle.h"
#include "history/HistoryReader.h"
#include "history/HistorySummary.h"
#include "history/HistoryTime.h"
#include "history/HistoryWriter.h"
#include "schedule/ScheduleModel.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/GameControl.h"
#include "state/ProgramModel.h"
#include "state/SettingsActions.h"

namespace norr::gui {
namespace {

// "N" for a position number 1..5, otherwise 0.
int positionArgument(const QString& text) {
    // The result 0 doubles as "not a position", so callers test it like a boolean: "3" gives 3,
    // while "6", "x" and an empty text give 0.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= ProgramModel::kPositions ? n : 0;
}

// The modal window in front, or the main window when there is none.
QWidget* windowInFront(QWidget& mainWindow) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : &mainWindow;
}

// Presses the button from the event loop: a press that opens a modal window returns only when the window
// closes, and the commands after it must still be read.
void pressLater(QAbstractButton* button) {
    // The button is also the timer's context object, so a press still waiting is dropped when the
    // button is destroyed first.
    QTimer::singleShot(0, button, [target = QPointer<QAbstractButton>(button)] {
        if (target) {
            target->click();
        }
    });
}

}  // namespace

ControlChannel::ControlChannel(const Context& context, CMainFrame& mainFrame, std::FILE* out)
    : m_context(context), m_mainFrame(mainFrame), m_out(out) {}

void ControlChannel::handleLine(const QString& line) {
    const QString trimmed = line.trimmed();
    // "settings 3" has its blank at index 8, giving the command "settings" and the argument "3".
    // Without a blank the index is -1 and the argument stays empty. Only the first blank splits,
    // so a caption with blanks in it reaches `tab` and `click` whole.
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    const QString command = space < 0 ? trimmed : trimmed.left(space);
    const QString argument = space < 0 ? QString() : trimmed.mid(space + 1).trimmed();
    if (command.isEmpty()) {
        return;
    }
    // Worked out for every command, but it is non-zero only when the whole argument is a position.
    // "2 on" gives 0 here, which is why autoplay, copy-settings, stats and history test the
    // argument or nothing at all and parse their words themselves.
    const int position = positionArgument(argument);

    if (command == QLatin1String("open") && position) {
        answer(m_context.actions->open(position));
    } else if (command == QLatin1String("close") && position) {
        answer(m_context.actions->close(position));
    } else if (command == QLatin1String("settings") && position) {
        CChildFrame* frame = m_mainFrame.findFrame(position);
        if (!frame) {
            answer(QStringLiteral("no position %1").arg(position));
            return;
        }
        pressLater(frame->view()->settingsButton());
        // Confirms that the press is queued, not that the settings window is already open.
        answer(QStringLiteral("settings %1").arg(position));
    } else if (command == QLatin1String("tab") && !argument.isEmpty()) {
        selectTab(argument);
    } else if (command == QLatin1String("click") && !argument.isEmpty()) {
        pressButton(argument);
    } else if (command == QLatin1String("names")) {
        for (int n = 1; n <= ProgramModel::kPositions; ++n) {
            answer(QStringLiteral("pane %1 %2").arg(n).arg(m_mainFrame.positionsPane()->panel()->caption(n)));
        }
    } else if (command == QLatin1String("robots")) {
        for (int n = 1; n <= ProgramModel::kPositions; ++n) {
            // A command that no robot acts on: the engine only answers whether a robot of that id took it.
            const bool present =
                m_context.engine && m_context.engine->onCommand("{\"cmd\":0,\"robotId\":" + std::to_string(n) + "}\n");
            answer(QStringLiteral("robot %1 %2").arg(n).arg(present ? QStringLiteral("yes") : QStringLiteral("no")));
        }
    } else if (command == QLatin1String("reload") && position) {
        answer(m_context.actions->reload(position));
    } else if (command == QLatin1String("autoplay") && !argument.isEmpty()) {
        setAutoPlay(argument, trimmed);
    } else if (command == QLatin1String("copy-settings") && !argument.isEmpty()) {
        copySettings(argument, trimmed);
    } else if (command == QLatin1String("notify-test") && argument.isEmpty()) {
        answer(m_context.actions->notifyTest());
    } else if (command == QLatin1String("status")) {
        reportStatus();
    } else if (command == QLatin1String("schedule") && position) {
        // A new model for each request, so nothing carries over from an earlier answer.
        ScheduleModel schedule;
        schedule.update(m_context.model->position(position).currentSnapshot());
        for (const QString& text : schedule.commandLines(position)) {
            answer(text);
        }
    } else if (command == QLatin1String("stats") || command == QLatin1String("history")) {
        answerFromHistory(command, argument, trimmed);
    } else if (command == QLatin1String("quit")) {
        answer(QStringLiteral("quitting"));
        // Queued, so that this command finishes and its answer is out before the event loop is
        // told to end.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    } else {
        answer(QStringLiteral("unknown ") + trimmed);
    }
}

void ControlChannel::answer(const QString& text) {
    // Built as one buffer and flushed at once: a script reading through a pipe would otherwise
    // wait until the stream's own buffer filled.
    const QByteArray bytes = QStringLiteral("control: ").toUtf8() + text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_out);
    std::fflush(m_out);
}

void ControlChannel::setAutoPlay(const QString& argument, const QString& line) {
    const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int position = words.size() == 2 ? positionArgument(words[0]) : 0;
    const bool on = words.size() == 2 && words[1] == QLatin1String("on");
    // Any word count other than two leaves position at 0, and the || stops there, so words[1] is
    // read only when it exists. "2 off" passes with on false; "2 maybe" is refused.
    if (!position || (!on && words[1] != QLatin1String("off"))) {
        answer(QStringLiteral("unknown ") + line);
        return;
    }
    answer(m_context.actions->setAutoPlay(position, on));
}

void ControlChannel::copySettings(const QString& argument, const QString& line) {
    const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int from = words.size() == 2 ? positionArgument(words[0]) : 0;
    QList<int> to;
    // With other than two words the loop runs over an empty list, and the check below refuses the
    // command. "1 2, 3" is refused this way, because the blank after the comma makes a third word.
    for (const QString& word : words.size() == 2 ? words[1].split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList()) {
        const int n = positionArgument(word);
        if (!n) {
            // One bad target empties the whole list, so a partly valid command copies nothing: "1
            // 2,9" is refused and position 2 stays as it is.
            to.clear();
            break;
        }
        // Repeated targets are dropped in place: "1 2,3,2" copies to 2 and 3.
        if (!to.contains(n)) to << n;
    }
    if (!from || to.isEmpty()) {
        answer(QStringLiteral("unknown ") + line);
        return;
    }
    answer(m_mainFrame.settingsActions().copySettings(from, to));
}

void ControlChannel::answerFromHistory(const QString& command, const QString& argument, const QString& line) {
    const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool stats = command == QLatin1String("stats");
    const int position = words.isEmpty() ? 0 : positionArgument(words[0]);
    bool ok = true;
    // ok starts out true, so leaving out the hours is not an error: "history 2" covers 1 hour and
    // "history 2 6" covers 6, while "history 2 0" and "history 2 x" are refused. For stats a
    // second word is already one too many.
    const int hours = words.size() == 2 ? words[1].toInt(&ok) : 1;
    if (!position || words.size() > (stats ? 1 : 2) || !ok || hours < 1) {
        answer(QStringLiteral("unknown ") + line);
        return;
    }
    // The rows the writer still holds belong in the answer.
    if (m_context.history) {
        m_context.history->flush();
    }
    // Opened anew for each request, after the flush, so that it sees the rows just written. A
    // failure to open becomes the answer, with the reader's error text after the command and
    // position.
    HistoryReader reader(m_context.historyPath);
    if (!reader.isOpen()) {
        answer(QStringLiteral("%1 %2 %3").arg(command).arg(position).arg(reader.error()));
        return;
    }
    const qint64 now = historyNow();
    for (const QString& text : stats ? statsLines(reader, position, now) : historyLines(reader, position, hours, now)) {
        answer(text);
    }
}

void ControlChannel::pressButton(const QString& name) {
    // Visible within its window, not on the screen: headless, the main window is never shown.
    QWidget* front = windowInFront(m_mainFrame);
    // The first match wins; a hidden or disabled button with the same caption is passed over and
    // the search goes on. The comparison is exact, including case and any "&" that marks a
    // shortcut in the caption.
    for (QAbstractButton* button : front->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(front) && button->isEnabled() &&
            (button->text() == name || button->objectName() == name)) {
            pressLater(button);
            answer(QStringLiteral("clicked ") + name);
            return;
        }
    }
    answer(QStringLiteral("no button ") + name);
}

void ControlChannel::reportStatus() {
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    int open = 0;
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        const PositionModel& model = m_context.model->position(n);
        if (!model.isOpen()) {
            continue;
        }
        ++open;
        const std::optional<RobotSnapshot> robot = model.currentSnapshot();
        // An await code of 0 means no reply is awaited and prints "-". Otherwise the milliseconds
        // are cut to whole seconds: code 12 after 3900 ms prints "12/3s".
        const bool awaiting = robot && robot->awaitCode != 0;
        // The plan's text may hold a blank, so it is the last field: "-" without a plan.
        answer(QStringLiteral("status %1 linked=%2 robot=%3 run=%4 await=%5 restarts=%6 watchdog=%7 plan=%8")
                   .arg(n)
                   .arg(yesNo(model.linked()))
                   .arg(robot ? QString::number(robot->robotId) : QStringLiteral("-"))
                   .arg(yesNo(model.running()))
                   .arg(awaiting ? QStringLiteral("%1/%2s").arg(robot->awaitCode).arg(robot->awaitMs / 1000)
                                 : QStringLiteral("-"))
                   .arg(model.watchdog().restarts)
                   .arg(model.watchdog().state)
                   .arg(model.planStatus().isEmpty() ? QStringLiteral("-") : model.planStatus()));
    }
    // Written even when no position is open, so a reader can take this line as the end of the
    // answer.
    answer(QStringLiteral("status positions=%1").arg(open));
}

void ControlChannel::selectTab(const QString& caption) {
    // Every tab bar (a tab widget's too) of the window in front; in the main window those of the active
    // position window first, since each position window has the same tabs.
    QWidget* front = windowInFront(m_mainFrame);
    QList<QTabBar*> bars;
    if (front == &m_mainFrame) {
        if (QMdiSubWindow* active = m_mainFrame.mdiArea()->activeSubWindow()) {
            bars = active->findChildren<QTabBar*>();
        }
    }
    // The active window's bars may come up a second time here, which changes nothing because the
    // search ends at the first match.
    bars += front->findChildren<QTabBar*>();
    for (QTabBar* tabs : bars) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption) {
                // Done directly rather than through the event loop. A tab that is already selected
                // gets the same answer.
                tabs->setCurrentIndex(i);
                answer(QStringLiteral("tab ") + caption);
                return;
            }
        }
    }
    answer(QStringLiteral("no tab ") + caption);
}

}  // namespace norr::gui
