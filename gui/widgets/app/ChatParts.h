// The program's chat-facing parts, made from group [notify] when it asks for them: the commands from
// the chat (ChatControl, when telegram_commands=true or ntfy_command_url is set) and the daily digest
// (DailyDigest, when digest_at is set), each null otherwise. With none configured nothing starts and
// the program behaves as without them.
//
// Threads: GUI thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "notify/ChatCommandRunner.h"
#include "notify/ChatControl.h"
#include "notify/DailyDigest.h"
#include "notify/NotifySettings.h"

namespace norr::gui {

class Notifier;
class ProgramActions;
class ProgramModel;

struct ChatParts {
    struct Context {
        const NotifySettings* settings = nullptr;
        QString instance;
        QString workDir;
        QString historyPath;
        ProgramActions* actions = nullptr;  // the main frame's; outlives the parts
        const ProgramModel* model = nullptr;
        Notifier* notifier = nullptr;       // the digest goes out through it; outlives the parts
        std::function<void()> flushHistory; // may be empty (the history is off)
        ChatCommandRunner::LogSink log;     // the program's own lines
        ChatCommandRunner::PlanText plan;   // a position's plan state for `status`; may be empty
    };

    static std::unique_ptr<ChatParts> make(const Context& context);
    ~ChatParts();

    std::unique_ptr<ChatControl> chat;
    std::unique_ptr<DailyDigest> digest;
};

}  // namespace norr::gui
