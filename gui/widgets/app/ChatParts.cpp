/*
 * Turns the notification settings into up to two running parts and leaves a pointer null where
 * nothing is configured. make() borrows the context's actions, model and notifier, so these must
 * outlive the result. The destructor shuts the chat down before the members are destroyed.
 */
#include "app/ChatParts.h"

#include <QDir>

#include "history/HistoryTime.h"
#include "notify/Notifier.h"
#include "state/ProgramModel.h"

namespace norr::gui {

ChatParts::~ChatParts() {
    // The poller's thread ends before the runner and what it acts on go.
    if (chat) {
        chat->shutdown();
    }
}

std::unique_ptr<ChatParts> ChatParts::make(const Context& context) {
    auto parts = std::make_unique<ChatParts>();
    const NotifySettings& settings = *context.settings;
    const QString statePath = QDir(context.workDir).absoluteFilePath(QString::fromLatin1(ChatControl::kStateFileName));
    ChatFeeds feeds = ChatControl::feedsFrom(settings, context.instance, statePath);
    if (feeds.telegram || feeds.ntfy) {
        auto runner = std::make_unique<ChatCommandRunner>(*context.actions, *context.model, context.log, context.plan);
        parts->chat = std::make_unique<ChatControl>(std::move(feeds), std::move(runner), context.log);
    }
    // Minute 0 is a valid time, so only a negative value leaves the digest out.
    if (settings.digestAtMinute >= 0 && context.notifier) {
        // The digest keeps the callback after make() returns, so it captures this pointer and not
        // the context.
        Notifier* notifier = context.notifier;
        parts->digest = std::make_unique<DailyDigest>(
            settings.digestAtMinute, context.historyPath, context.flushHistory,
            [notifier](const QString& title, const QString& text) {
                notifier->post({0, historyNow(), 0, QStringLiteral("digest"), title, text});
            });
    }
    return parts;
}

}  // namespace norr::gui
