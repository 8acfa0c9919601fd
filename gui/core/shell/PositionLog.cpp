#include "shell/PositionLog.h"

#include <QMetaObject>
#include <QThread>
#include <utility>

#include "history/HistoryWriter.h"
#include "history/LogText.h"
#include "shell/LogEcho.h"
#include "shell/PositionRegistry.h"
#include "shell/PositionState.h"
#include "state/ProgramModel.h"

namespace norr::gui {

struct PositionLog::Feed {
    struct Item {
        int position = 0;
        std::optional<QString> line;  // none: an outcome alone (a debug line)
        std::optional<ChoreOutcome> outcome;
    };

    // Hands every waiting item to `model`, oldest first; a line written while the model takes one (a
    // slot that logs) waits for its turn behind the rest. GUI thread.
    void drainInto(ProgramModel& model) EXCLUDES(lock) {
        if (draining) {
            return;
        }
        draining = true;
        for (;;) {
            std::deque<Item> taken;
            {
                MutexLock hold(lock);
                taken.swap(items);
            }
            if (taken.empty()) {
                break;
            }
            for (const Item& item : taken) {
                if (item.outcome) {
                    model.countChore(item.position, item.outcome->chore, item.outcome->result);
                }
                if (item.line) {
                    model.appendLog(item.position, *item.line);
                }
            }
        }
        draining = false;
    }

    Mutex lock;
    std::deque<Item> items GUARDED_BY(lock);
    bool draining = false;  // GUI thread only
};

PositionLog::PositionLog(PositionRegistry& positions) : m_positions(positions), m_feed(std::make_shared<Feed>()) {}

PositionLog::~PositionLog() = default;

void PositionLog::engineLine(PositionState& position, EngineLine kind, const QString& text) {
    std::optional<ChoreOutcome> outcome = classifyEngineLine(kind, text);
    if (kind == EngineLine::Debug && !outcome) {
        return;
    }
    deliver(position, LogOrigin::Engine, text, kind == EngineLine::Log, std::move(outcome));
}

QString PositionLog::write(PositionState& position, LogOrigin origin, const QString& text) {
    // The model keeps the text as the log shows it (an alert's may carry a page's message).
    return deliver(position, origin, oneLogLine(text), true, std::nullopt);
}

void PositionLog::write(int position, LogOrigin origin, const QString& text) {
    if (const auto state = m_positions.find(position)) {
        write(*state, origin, text);
    }
}

QString PositionLog::deliver(PositionState& position, LogOrigin origin, const QString& text, bool shown,
                             std::optional<ChoreOutcome> outcome) {
    const int number = position.position();
    QString line;
    bool first = false;
    {
        MutexLock hold(m_feed->lock);
        if (shown) {
            line = position.appendLog(text);
            if (m_history) {
                m_history->recordLog(number, text, origin, outcome);
            }
            if (m_echo) {
                m_echo->push(line);
            }
        } else if (m_history && outcome) {
            m_history->recordOutcome(number, *outcome, text);
        }
        if (m_model) {
            first = m_feed->items.empty();
            m_feed->items.push_back(Feed::Item{number, shown ? std::optional<QString>(text) : std::nullopt,
                                               std::move(outcome)});
        }
    }
    if (!m_model) {
        return line;
    }
    // Written on the model's thread, a line reaches it before the call returns, with what waited before it.
    if (QThread::currentThread() == m_model->thread()) {
        m_feed->drainInto(*m_model);
    } else if (first) {
        // One call empties the queue; a model gone before it runs drops it.
        QMetaObject::invokeMethod(
            m_model, [feed = m_feed, model = m_model] { feed->drainInto(*model); }, Qt::QueuedConnection);
    }
    return line;
}

}  // namespace norr::gui
