/*
 * Turns the text of a chat message into a command. One pattern takes the word, the position and
 * the hours apart, and the checks after it go from the commands without a position, to the pause
 * with its hours, to those that take a position alone, each relying on what the earlier ones
 * returned. Text that doesn't fit, or a number the command doesn't take, ends as Unknown.
 */
#include "notify/ChatCommand.h"

#include <QRegularExpression>

namespace norr::gui {

ChatCommand parseChatCommand(const QString& text) {
    // The anchors make the whole message count. "/pause@name 2 10h" gives position 2 and 10 hours;
    // "stop 6" doesn't match, and "pause 2h" matches with hours but no position, so both end as
    // Unknown.
    static const QRegularExpression form(
        QStringLiteral(R"re(^/?(状态|status|日程|schedule|开始|start|停止|stop|重载|reload|暂停|pause|帮助|help))re"
                       R"re((?:@\w+)?\s*([1-5])?\s*(?:(\d{1,3})\s*(?:小时|h))?$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch()) {
        return {};
    }
    const QString word = match.captured(1).toLower();
    const bool hasPosition = match.hasCaptured(2) && !match.captured(2).isEmpty();
    const bool hasHours = match.hasCaptured(3) && !match.captured(3).isEmpty();
    ChatCommand command;
    command.position = hasPosition ? match.captured(2).toInt() : 0;
    using Kind = ChatCommand::Kind;
    const auto is = [&word](const char* chinese, const char* english) {
        return word == QString::fromUtf8(chinese) || word == QLatin1String(english);
    };
    if (is("状态", "status") || is("帮助", "help")) {
        command.kind = is("状态", "status") ? Kind::Status : Kind::Help;
        return hasPosition || hasHours ? ChatCommand{} : command;
    }
    if (!hasPosition) {
        return {};
    }
    if (is("暂停", "pause")) {
        command.pauseHours = hasHours ? match.captured(3).toInt() : 0;
        // A pause of 0 or 49 hours, or without hours, becomes Unknown but keeps its position and
        // hours, so callers must go by `kind` first.
        command.kind = command.pauseHours >= 1 && command.pauseHours <= kMaxChatPauseHours ? Kind::Pause : Kind::Unknown;
        return command;
    }
    if (hasHours) {
        return {};
    }
    command.kind = is("日程", "schedule") ? Kind::Schedule
                   : is("开始", "start")  ? Kind::Start
                   : is("停止", "stop")   ? Kind::Stop
                                          : Kind::Reload;
    return command;
}

QString chatHelpText() {
    return QStringLiteral(
        "Norrwisp 命令（N 为位置 1-5）:\n"
        "状态 / status — 各位置的状态与下一项\n"
        "日程 N / schedule N — 位置N的日程\n"
        "开始 N / start N — 开启自动挂机\n"
        "停止 N / stop N — 关闭自动挂机\n"
        "重载 N / reload N — 重新载入游戏页面\n"
        "暂停 N 2小时 / pause N 2h — 关闭自动挂机，到时再开启（1-48小时）\n"
        "帮助 / help — 本说明");
}

}  // namespace norr::gui
