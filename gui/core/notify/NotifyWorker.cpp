/*
 * Sends queued messages over HTTP from the sender's thread, with one lane per channel so that a
 * slow server does not hold back the others. enqueue fills a lane, pump posts what is due and sets
 * one timer for the earliest later try, and finished reports the outcome to the lane's queue and
 * pumps again. start must run first, on the thread that does the sending. After drain the work
 * goes on until the lanes are idle or the deadline fires, and finish then ends the thread's event
 * loop.
 */
#include "notify/NotifyWorker.h"

#include <QNetworkRequest>
#include <QThread>
#include <algorithm>

namespace norr::gui {

QString failureReason(int httpStatus, QNetworkReply::NetworkError error) {
    // The status comes first because Qt also sets a network error for 4xx and 5xx answers; it is 0
    // when no answer came.
    if (httpStatus > 0) {
        return QStringLiteral("HTTP %1").arg(httpStatus);
    }
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("连接被拒绝");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("找不到服务器");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return QStringLiteral("超时");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("连接被关闭");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("TLS握手失败");
    default: return QStringLiteral("网络错误%1").arg(static_cast<int>(error));
    }
}

bool timedOut(QNetworkReply::NetworkError error) {
    // The transfer limit ends a request as cancelled.
    return error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError;
}

// No answer, 429 and 5xx may pass with time. Others such as 404, or a 302 that send does not
// follow, would fail the same way again.
bool retriableFailure(int httpStatus) { return httpStatus <= 0 || httpStatus == 429 || httpStatus >= 500; }

NotifyWorker::NotifyWorker(std::vector<NotifyChannel> channels, const SendTiming& timing) : m_timing(timing) {
    for (NotifyChannel& channel : channels) {
        // Lanes are held by pointer so their addresses stay fixed; send captures a reference to
        // one until its reply ends.
        m_lanes.push_back(std::make_unique<Lane>(Lane{std::move(channel), SendQueue(timing), {}, {}}));
    }
}

NotifyWorker::~NotifyWorker() = default;

// Timers and the network manager belong to the thread that creates them, so they are made here and
// not in the constructor, which runs on the creator's thread.
void NotifyWorker::start() {
    m_network = std::make_unique<QNetworkAccessManager>();
    m_wake = std::make_unique<QTimer>();
    m_wake->setSingleShot(true);
    connect(m_wake.get(), &QTimer::timeout, this, &NotifyWorker::pump);
    m_deadline = std::make_unique<QTimer>();
    m_deadline->setSingleShot(true);
    connect(m_deadline.get(), &QTimer::timeout, this, &NotifyWorker::finish);
}

void NotifyWorker::enqueue(int index, const NotifyMessage& message) {
    if (m_finished || index < 0 || index >= static_cast<int>(m_lanes.size())) {
        return;
    }
    Lane& lane = *m_lanes[static_cast<size_t>(index)];
    if (lane.queue.push(message)) {
        emit dropped(lane.channel.name());
    }
    pump();
}

void NotifyWorker::drain(int limitMs) {
    m_draining = true;
    if (allIdle()) {
        finish();
        return;
    }
    // A limit of 0 still goes through the event loop: the timer fires as soon as control returns
    // there.
    m_deadline->start(std::max(0, limitMs));
}

bool NotifyWorker::allIdle() const {
    return std::all_of(m_lanes.begin(), m_lanes.end(), [](const auto& lane) { return lane->queue.idle(); });
}

void NotifyWorker::pump() {
    if (m_finished) {
        return;
    }
    std::optional<std::int32_t> next;
    for (const auto& lane : m_lanes) {
        // Each pass takes at most one message per lane, and the wait is asked for afterwards so
        // that it reflects the send just begun. With lanes due in 5000 and 800 ms the timer is set
        // to 800; a lane that gives no wait doesn't count.
        if (const auto message = lane->queue.takeDue()) {
            send(*lane, *message);
        }
        if (const auto wait = lane->queue.msUntilDue()) {
            next = std::min(next.value_or(*wait), *wait);
        }
    }
    if (next) {
        m_wake->start(std::max<std::int32_t>(0, *next));
    } else {
        m_wake->stop();
    }
}

void NotifyWorker::send(Lane& lane, const NotifyMessage& message) {
    const ChannelRequest built = buildRequest(lane.channel, message);
    QNetworkRequest request(built.url);
    for (const auto& [name, value] : built.headers) {
        request.setRawHeader(name, value);
    }
    request.setTransferTimeout(m_timing.timeoutMs);
    // A redirect is an answer like any other that is not 2xx: the body (and a token in it) goes nowhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Kept because finished needs the kind and position for its signals.
    lane.sending = message;
    QNetworkReply* reply = m_network->post(request, built.body);
    lane.reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, &lane, reply] { finished(lane, reply); });
}

void NotifyWorker::finished(Lane& lane, QNetworkReply* reply) {
    reply->deleteLater();
    // abort in finish emits the finished signal at once and so re-enters here; this test stops it
    // from touching the queue or pumping again.
    if (m_finished || lane.reply != reply) {
        return;
    }
    lane.reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString name = lane.channel.name();
    if (status >= 200 && status < 300) {
        lane.queue.delivered();
        emit delivered(name, lane.sending.kind, lane.sending.position);
    } else {
        const QString reason = failureReason(status, reply->error());
        FailedTry outcome;
        outcome.retriable = retriableFailure(status);
        outcome.timedOut = status <= 0 && timedOut(reply->error());
        outcome.waitMs = askedRetryWaitMs(lane.channel, status, reply->readAll());
        // The queue decides: true means another try will follow and only the attempt is reported,
        // false means the message is given up.
        if (lane.queue.failed(outcome)) {
            emit attemptFailed(name, reason);
        } else {
            emit failed(name, lane.sending.position, reason);
        }
    }
    // Ends the drain as soon as the last lane is idle, without waiting for the deadline.
    if (m_draining && allIdle()) {
        finish();
        return;
    }
    pump();
}

void NotifyWorker::finish() {
    if (m_finished) {
        return;
    }
    // Set before the replies are aborted, and each lane's pointer is cleared first, so the
    // re-entered finished returns early. Messages not yet delivered are discarded.
    m_finished = true;
    m_wake->stop();
    m_deadline->stop();
    for (const auto& lane : m_lanes) {
        if (QNetworkReply* reply = lane->reply) {
            lane->reply = nullptr;
            reply->abort();
            delete reply;
        }
    }
    // Everything the thread made goes with it, so the GUI thread may delete what is left.
    m_wake.reset();
    m_deadline.reset();
    m_network.reset();
    // Leaving the event loop lets the thread end, which is what Notifier::shutdown waits for.
    QThread::currentThread()->quit();
}

}  // namespace norr::gui
