/*
 * Hands alerts from the GUI thread to a sender on its own thread, and ends that thread within a
 * bounded time. An alert enters through post, gets its key in queue and goes to the worker as one
 * queued call per channel that chooses its kind. Results come back as queued signals, so the
 * counters change on this object's thread and need no lock. Once m_stopped is set, no further
 * message is accepted.
 */
#include "notify/Notifier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUuid>
#include <algorithm>

#include "history/HistoryTime.h"
#include "notify/NotifyWorker.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

// Beyond the drain's own limit, how long the end waits for the sender's thread to stop.
constexpr int kThreadEndMarginMs = 1000;

}  // namespace

Notifier::Notifier(const NotifySettings& settings, QString instance, LogSink log, const SendTiming& timing,
                   QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_instance(std::move(instance)),
      m_log(std::move(log)),
      m_channels(configuredChannels(settings)) {
    // Without channels m_worker and m_thread stay null; queue, sendTest and shutdown test
    // m_stopped before they touch either.
    if (m_channels.empty()) {
        m_stopped = true;  // nothing to send: no thread
        return;
    }
    m_worker = std::make_unique<NotifyWorker>(m_channels, timing);
    m_thread = std::make_unique<QThread>();
    m_worker->moveToThread(m_thread.get());
    connect(m_worker.get(), &NotifyWorker::delivered, this, [this](const QString& channel, const QString& kind) {
        ++m_delivered;
        emit delivered(channel, kind);
    });
    connect(m_worker.get(), &NotifyWorker::attemptFailed, this, &Notifier::attemptFailed);
    connect(m_worker.get(), &NotifyWorker::failed, this,
            [this](const QString& channel, int position, const QString& reason) {
                ++m_failed;
                if (m_log) {
                    m_log(position, QStringLiteral("通知发送失败: %1 (%2)").arg(channel, reason));
                }
                emit failed(channel, reason);
            });
    connect(m_worker.get(), &NotifyWorker::dropped, this, [this] { ++m_dropped; });
    m_thread->setObjectName(QStringLiteral("notify"));
    m_thread->start();
    NotifyWorker* worker = m_worker.get();
    // The worker's timers and network object must belong to the sender's thread, so start runs
    // there. Calls queued to one object run in posting order, which puts start ahead of each
    // enqueue and drain.
    QMetaObject::invokeMethod(worker, [worker] { worker->start(); }, Qt::QueuedConnection);
}

Notifier::~Notifier() {
    // Destroying a running QThread aborts the program, so the thread is ended here too; after an
    // earlier shutdown this does nothing.
    shutdown(std::chrono::milliseconds(0));
}

void Notifier::watch(const ProgramModel& model) {
    connect(&model, &ProgramModel::alertRaised, this, &Notifier::post);
}

void Notifier::post(const AlertEntry& alert) {
    const auto chosen = [this, &alert](const NotifyChannel& channel) {
        return m_settings.channelSendsKind(channel.name(), alert.kind);
    };
    if (std::any_of(m_channels.begin(), m_channels.end(), chosen)) {
        queue({alert.kind, alert.position, alert.title, alert.text, m_instance, alert.atMs, {}});
    }
}

int Notifier::sendTest() {
    if (m_stopped) {
        return 0;
    }
    queue({QStringLiteral("test"), 0, kTestTitle, kTestText, m_instance, historyNow(), {}});
    return channelCount();
}

void Notifier::queue(NotifyMessage message) {
    if (m_stopped) {
        return;
    }
    message.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    NotifyWorker* worker = m_worker.get();
    // The index doubles as the worker's lane number, because its lanes are built from m_channels
    // in the same order.
    for (int index = 0; index < channelCount(); ++index) {
        if (!m_settings.channelSendsKind(m_channels[static_cast<size_t>(index)].name(), message.kind)) {
            continue;
        }
        QMetaObject::invokeMethod(worker, [worker, index, message] { worker->enqueue(index, message); },
                                  Qt::QueuedConnection);
    }
}

void Notifier::shutdown(std::chrono::milliseconds limit) {
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    NotifyWorker* worker = m_worker.get();
    const int limitMs = static_cast<int>(limit.count());
    // Posted behind the enqueue calls already waiting, so those messages are in their lanes before
    // the drain begins. With the default limit of 3000 ms the wait below holds this thread for
    // 4000 ms at most.
    QMetaObject::invokeMethod(worker, [worker, limitMs] { worker->drain(limitMs); }, Qt::QueuedConnection);
    if (!m_thread->wait(QDeadlineTimer(limitMs + kThreadEndMarginMs))) {
        // The sender did not end (it never blocks, so this is not expected): leave it and its thread
        // to the process's end rather than destroy objects another thread still runs.
        (void)m_worker.release();
        (void)m_thread.release();
        return;
    }
    // The worker's signals still queued for this thread are delivered (the last failure line too).
    QCoreApplication::sendPostedEvents(this);
    m_worker.reset();
}

}  // namespace norr::gui
