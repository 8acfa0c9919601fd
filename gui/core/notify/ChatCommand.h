// The commands a user may send from the chat where the alerts arrive, read from a message's text:
//   状态 / status            every open position: "位置N NAME：STATE，下一项 LABEL（COUNTDOWN）"
//   日程 N / schedule N      position N's queue in due order
//   开始 N / start N         auto-play on (the run button)
//   停止 N / stop N          auto-play off
//   重载 N / reload N        the game page reloaded as F5 would
//   暂停 N小时 / pause N 2h  auto-play off, on again after that many hours (1..48)
//   帮助 / help              the list above
// A leading "/" and a bot's "@name" after the word are allowed, as Telegram's command menu sends them.
// The set is closed: nothing here names a file, a path, a setting or an option of the program, so no
// message can reach them; anything else is Unknown and is answered with the help text.
//
// Threads: any thread; values and pure functions.
#pragma once

#include <QString>

namespace norr::gui {

struct ChatCommand {
    enum class Kind { Status, Schedule, Start, Stop, Reload, Pause, Help, Unknown };
    Kind kind = Kind::Unknown;
    int position = 0;    // 1..5 for the commands that take one
    int pauseHours = 0;  // Pause only
};

inline constexpr int kMaxChatPauseHours = 48;

ChatCommand parseChatCommand(const QString& text);
// The help text, one command a line.
QString chatHelpText();

}  // namespace norr::gui
