#include "program/ProgramKeys.h"

#include "notify/NotifySettings.h"

namespace norr::gui {
namespace {

using Kind = ProgramKey::Kind;

// The default body as the file holds it: quoted, its quotes escaped, or QSettings would read the quotes
// away (and split it at its commas).
QString quotedInFile(QString text) { return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"'); }

const QString kAtRestart = QStringLiteral("以下设置在重启 Norrwisp 后生效");

std::vector<ProgramGroup> makeGroups() {
    return {
        {QStringLiteral("web"), QStringLiteral("网页服务器"),
         QStringLiteral("以下设置在重启 Norrwisp 后生效（网页服务器只在启动时按此地址监听）"),
         {{QStringLiteral("enabled"), QStringLiteral("启用网页服务器"), QStringLiteral("false"), Kind::Switch, {}},
          {QStringLiteral("listen"), QStringLiteral("监听地址（ADDR:PORT）"), QStringLiteral("127.0.0.1:10080"), Kind::Text, {}},
          {QStringLiteral("token"), QStringLiteral("访问令牌"), QString(), Kind::Secret, {}},
          {QStringLiteral("public_url"), QStringLiteral("对外地址（反向代理）"), QString(), Kind::Text, {}},
          {QStringLiteral("session_hours"), QStringLiteral("登录有效小时数"), QStringLiteral("24"), Kind::Text, {}}}},
        {QStringLiteral("notify"), QStringLiteral("推送通知"), kAtRestart,
         {{QStringLiteral("webhook_url"), QStringLiteral("Webhook 地址"), QString(), Kind::Text, {}},
          {QStringLiteral("webhook_body"), QStringLiteral("Webhook 内容"), quotedInFile(NotifySettings::kDefaultWebhookBody), Kind::Text, {}},
          {QStringLiteral("ntfy_url"), QStringLiteral("ntfy 地址"), QString(), Kind::Text, {}},
          {QStringLiteral("ntfy_token"), QStringLiteral("ntfy 令牌"), QString(), Kind::Secret, {}},
          {QStringLiteral("ntfy_token_file"), QStringLiteral("ntfy 令牌文件"), QString(), Kind::Text, {}},
          {QStringLiteral("telegram_token"), QStringLiteral("Telegram 机器人令牌"), QString(), Kind::Secret, {}},
          {QStringLiteral("telegram_token_file"), QStringLiteral("Telegram 令牌文件"), QString(), Kind::Text, {}},
          {QStringLiteral("telegram_chat_id"), QStringLiteral("Telegram 聊天 ID"), QString(), Kind::Text, {}},
          {QStringLiteral("telegram_api"), QStringLiteral("Telegram API 地址"), NotifySettings::kDefaultTelegramApi, Kind::Text, {}},
          {QStringLiteral("kinds"), QStringLiteral("推送的提醒种类（以空格分隔）"), QStringLiteral("all"), Kind::Text, {}},
          {QStringLiteral("webhook_kinds"), QStringLiteral("Webhook 推送的种类（不设时同上）"), QString(), Kind::Text, {}},
          {QStringLiteral("ntfy_kinds"), QStringLiteral("ntfy 推送的种类（不设时同上）"), QString(), Kind::Text, {}},
          {QStringLiteral("telegram_kinds"), QStringLiteral("Telegram 推送的种类（不设时同上）"), QString(), Kind::Text, {}},
          {QStringLiteral("digest_at"), QStringLiteral("每日汇总时间（HH:MM）"), QString(), Kind::Text, {}},
          {QStringLiteral("telegram_commands"), QStringLiteral("接受 Telegram 聊天中的命令"), QStringLiteral("false"), Kind::Switch, {}},
          {QStringLiteral("ntfy_command_url"), QStringLiteral("ntfy 命令主题地址"), QString(), Kind::Text, {}},
          {QStringLiteral("ntfy_command_token"), QStringLiteral("ntfy 命令主题令牌"), QString(), Kind::Secret, {}},
          {QStringLiteral("ntfy_command_token_file"), QStringLiteral("ntfy 命令主题令牌文件"), QString(), Kind::Text, {}},
          {QStringLiteral("not_playing_minutes"), QStringLiteral("未挂机提醒（分钟，0 为不提醒）"),
           QString::number(NotifySettings::kDefaultNotPlayingMinutes), Kind::Text, {}},
          {QStringLiteral("startup_failed"), QStringLiteral("推送启动失败"), QStringLiteral("false"), Kind::Switch, {}}}},
        {QStringLiteral("alerts"), QStringLiteral("提醒"), kAtRestart,
         {{QStringLiteral("login_failed"), QStringLiteral("登录失败"), QStringLiteral("true"), Kind::Switch, {}},
          {QStringLiteral("stopped_playing"), QStringLiteral("停止挂机"), QStringLiteral("true"), Kind::Switch, {}},
          {QStringLiteral("dailies_done"), QStringLiteral("日常全部完成"), QStringLiteral("true"), Kind::Switch, {}}}},
        {QStringLiteral("watchdog"), QStringLiteral("看门狗"), kAtRestart,
         {{QStringLiteral("enabled"), QStringLiteral("启用看门狗"), QStringLiteral("true"), Kind::Switch, {}},
          {QStringLiteral("link_timeout_s"), QStringLiteral("连接超时（秒）"), QStringLiteral("120"), Kind::Text, {}},
          {QStringLiteral("relink_timeout_s"), QStringLiteral("重连超时（秒）"), QStringLiteral("60"), Kind::Text, {}},
          {QStringLiteral("reply_timeout_s"), QStringLiteral("应答超时（秒）"), QStringLiteral("600"), Kind::Text, {}},
          {QStringLiteral("backoff_first_s"), QStringLiteral("首次重载间隔（秒）"), QStringLiteral("30"), Kind::Text, {}},
          {QStringLiteral("backoff_max_s"), QStringLiteral("最长重载间隔（秒）"), QStringLiteral("600"), Kind::Text, {}},
          {QStringLiteral("give_up_after"), QStringLiteral("连续重载几次后暂停（0 为不暂停）"), QStringLiteral("0"), Kind::Text, {}}}},
        // open_positions and playing_positions are not settings: the program writes them at each exit.
        {QStringLiteral("view"), QStringLiteral("界面"),
         QStringLiteral("日程的位置对之后打开的位置窗口生效；其余设置在重启 Norrwisp 后生效"),
         {{QStringLiteral("schedule"), QStringLiteral("日程的位置（tab：标签页；side：游戏页面右侧）"), QStringLiteral("tab"),
           Kind::Choice, {QStringLiteral("tab"), QStringLiteral("side")}},
          {QStringLiteral("restore"), QStringLiteral("启动时打开上次退出时打开的位置"), QStringLiteral("true"), Kind::Switch, {}},
          {QStringLiteral("close_to_tray"), QStringLiteral("关闭主窗口时隐藏到托盘"), QStringLiteral("false"), Kind::Switch, {}}}},
        {QStringLiteral("plan"), QStringLiteral("挂机计划"),
         QStringLiteral("以下设置在重启 Norrwisp 后生效。规则如 mon-fri 07:30-09:00,18:00-23:30; sat,sun 09:00-01:00；不设时整天挂机"),
         {{QStringLiteral("position1"), QStringLiteral("位置1 的规则"), QString(), Kind::Rule, {}},
          {QStringLiteral("position2"), QStringLiteral("位置2 的规则"), QString(), Kind::Rule, {}},
          {QStringLiteral("position3"), QStringLiteral("位置3 的规则"), QString(), Kind::Rule, {}},
          {QStringLiteral("position4"), QStringLiteral("位置4 的规则"), QString(), Kind::Rule, {}},
          {QStringLiteral("position5"), QStringLiteral("位置5 的规则"), QString(), Kind::Rule, {}},
          {QStringLiteral("pace_max_s"), QStringLiteral("请求随机等待最多秒数"), QStringLiteral("0"), Kind::Text, {}},
          {QStringLiteral("start_jitter_min"), QStringLiteral("开始时间随机推迟最多分钟数"), QStringLiteral("0"), Kind::Text, {}},
          {QStringLiteral("pace_seed"), QStringLiteral("随机种子（不设时每次运行不同）"), QString(), Kind::Text, {}}}},
    };
}

}  // namespace

const std::vector<ProgramGroup>& programGroups() {
    static const std::vector<ProgramGroup> groups = makeGroups();
    return groups;
}

QByteArray freshIniText() {
    QByteArray text =
        "; Norrwisp 的设置。以 ; 开头的行是默认值：去掉 ; 并改写等号后的值即可修改，也可在“程序设置”中修改。\n"
        "[endpoints]\nversion_server=\nentry_url=\ncontact_url=\n; link_port=10000\n";
    for (const ProgramGroup& group : programGroups()) {
        text += "\n[" + group.group.toUtf8() + "]\n";
        for (const ProgramKey& key : group.keys) {
            text += "; " + key.key.toUtf8() + '=' + key.defaultText.toUtf8() + '\n';
        }
    }
    return text;
}

}  // namespace norr::gui
