// The push channels' sender: lives on a thread of its own (Notifier starts it), with its own network
// access manager, and keeps one SendQueue per channel. It sends each channel's messages one request at
// a time, wakes by a timer when a retry or the rate limit says the next may go, and tells the Notifier
// what became of each message by signals (queued to the GUI thread).
//
// Threads: every method runs on the sender's thread (called there by queued invocations), except the
// constructor and destructor, which run on the GUI thread while the sender's thread is not running.
// No lock: nothing here is shared.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "notify/NotifyChannels.h"
#include "notify/SendQueue.h"

namespace norr::gui {

class NotifyWorker : public QObject {
    Q_OBJECT
public:
    NotifyWorker(std::vector<NotifyChannel> channels, const SendTiming& timing);
    ~NotifyWorker() override;

    // Makes the network access manager and the timers on the sender's thread; the first call there.
    void start();
    // Queues `message` on channel `index` (an index into the channels given).
    void enqueue(int index, const NotifyMessage& message);
    // Sends what is queued for at most `limitMs`, then ends the sender's thread; what is still queued
    // or on its way then is abandoned.
    void drain(int limitMs);

signals:
    void delivered(const QString& channel, const QString& kind, int position);
    // A try failed and another will come.
    void attemptFailed(const QString& channel, const QString& reason);
    // The message is given up: `reason` as "HTTP 500" or a network error's fixed text, never a URL.
    void failed(const QString& channel, int position, const QString& reason);
    void dropped(const QString& channel);

private:
    struct Lane {
        NotifyChannel channel;
        SendQueue queue;
        NotifyMessage sending;
        QPointer<QNetworkReply> reply;
    };

    // Starts every request that may go, then sets the timer for the next.
    void pump();
    void send(Lane& lane, const NotifyMessage& message);
    void finished(Lane& lane, QNetworkReply* reply);
    bool allIdle() const;
    void finish();

    const SendTiming m_timing;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<QTimer> m_wake;
    std::unique_ptr<QTimer> m_deadline;
    bool m_draining = false;
    bool m_finished = false;
};

// The fixed text of a failed request: "HTTP N" for an answer, a short Chinese text for a network error.
QString failureReason(int httpStatus, QNetworkReply::NetworkError error);
// Whether a request ended by `error` ran into its time limit (and so may have reached the server).
bool timedOut(QNetworkReply::NetworkError error);
// Whether a request that failed so is worth another try: network errors, 5xx and 429.
bool retriableFailure(int httpStatus);

}  // namespace norr::gui
