#include "app/CommandLineHelp.h"

#include <vector>

namespace norr::gui {
namespace {

struct OptionText {
    const char* name;     // "--headless"
    const char* value;    // "DIR", or "" for a switch
    const char* chinese;  // UTF-8
    const char* english;
};

struct OptionGroup {
    const char* title;  // "中文 / English"
    std::vector<OptionText> options;
};

const std::vector<OptionGroup> kGroups = {
    {"运行方式 / How it runs",
     {
         {"--headless", "", "不显示窗口，日志行打印到标准输出", "show no window; print the log lines on standard output"},
         {"--positions", "LIST", "启动时打开这些位置，如 1,3", "open these positions at start, such as 1,3"},
         {"--run", "", "机器人就绪后立即开始挂机", "start auto-play as soon as each robot is ready"},
         {"--control", "", "从标准输入读取行命令", "take line commands on standard input"},
         {"--report", "", "打印最近一天的历史摘要后结束", "print the last day's summary from the history and end"},
     }},
    {"工作目录与实例 / Working directory and instances",
     {
         {"--workdir", "DIR", "工作目录（默认为当前目录）", "the working directory (default: the current directory)"},
         {"--instance", "NAME", "命名实例，可与其他实例同时运行",
          "a named instance, which runs beside the others"},
     }},
    {"端点（优先于 norrwisp.ini） / Endpoints (over norrwisp.ini)",
     {
         {"--entry-url", "URL", "游戏站点，位置打开 URL/entry.html", "the game site; positions open URL/entry.html"},
         {"--version-server", "HOST[:PORT]", "启动时询问的版本服务器", "the version server asked at start"},
         {"--contact-url", "URL", "“Norrwisp客服”链接打开的页面", "the page behind the \"Norrwisp客服\" link"},
         {"--link-port", "N", "本地连接的端口（默认 10000）", "the local link's port (default 10000)"},
     }},
    {"网页服务 / Web server",
     {
         {"--web", "ADDR:PORT", "在该地址开启网页服务", "serve the web dashboard at ADDR:PORT"},
         {"--web-token-file", "FILE", "网页服务的令牌取自该文件的第一行", "the web server's token is the file's first line"},
         {"--web-token-new", "", "打印一个新的网页服务令牌后结束", "print a new token for the web server and end"},
     }},
    {"其他 / Other",
     {
         {"--help", "", "显示本帮助后结束", "print this help and end"},
         {"--version", "", "显示版本后结束", "print the version and end"},
     }},
};

// Where the descriptions start: past the longest "  --option VALUE".
constexpr qsizetype kDescriptionColumn = 32;

}  // namespace

QString commandLineHelp() {
    QString text = QStringLiteral(
        "用法 / Usage: Norrwisp [选项 / options]\n"
        "              Norrwisp --report [--workdir DIR] [--instance NAME]\n"
        "\n"
        "替用户玩网页策略游戏，最多五个账号同时挂机。\n"
        "Plays a browser strategy game for its user, up to five accounts at once.\n");
    for (const OptionGroup& group : kGroups) {
        text += QLatin1Char('\n') + QString::fromUtf8(group.title) + QStringLiteral(":\n");
        for (const OptionText& option : group.options) {
            QString head = QStringLiteral("  ") + QString::fromLatin1(option.name);
            if (*option.value != '\0') {
                head += QLatin1Char(' ') + QString::fromLatin1(option.value);
            }
            const QString indent(kDescriptionColumn, QLatin1Char(' '));
            if (head.size() >= kDescriptionColumn) {
                text += head + QLatin1Char('\n') + indent;
            } else {
                text += head.leftJustified(kDescriptionColumn, QLatin1Char(' '));
            }
            text += QString::fromUtf8(option.chinese) + QLatin1Char('\n') + indent +
                    QString::fromUtf8(option.english) + QLatin1Char('\n');
        }
    }
    text += QStringLiteral(
        "\n"
        "没有显示器时请用 --headless。更多内容见 README 与 man norrwisp。\n"
        "Without a display, use --headless. More in the README and in man norrwisp.\n");
    return text;
}

QStringList helpOptionNames() {
    QStringList names;
    for (const OptionGroup& group : kGroups) {
        for (const OptionText& option : group.options) {
            names.append(QString::fromLatin1(option.name));
        }
    }
    return names;
}

QString helpOptionValue(const QString& name) {
    for (const OptionGroup& group : kGroups) {
        for (const OptionText& option : group.options) {
            if (name == QLatin1String(option.name)) {
                return QString::fromLatin1(option.value);
            }
        }
    }
    return {};
}

}  // namespace norr::gui
