// The program's own settings in norrwisp.ini that the program settings window shows: each group, its
// keys with their defaults as a person would write them, and what a change needs before it counts. The
// readers of the groups (WebSettings, NotifySettings, AlertSettings, WatchdogSettings, SchedulePlacement,
// ViewSettings, PlanSettings)
// stay the only judges of a value; this table only names the keys, and makes the fresh file's text, in
// which every key stands commented out with its default.
//
// Threads: any thread; the table is constant.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace norr::gui {

struct ProgramKey {
    // Rule: a play plan's rule, read as the plan's reader reads the file's own line (QSettings would cut it
    // at its first ";").
    enum class Kind { Text, Secret, Switch, Choice, Rule };
    QString key;          // as in the file: "listen"
    QString label;        // the window's label: "监听地址"
    QString defaultText;  // the default as the file would hold it: "127.0.0.1:10080"; empty: none
    Kind kind = Kind::Text;
    QStringList choices;  // Kind::Choice: the values the reader knows, the first the default
};

struct ProgramGroup {
    QString group;  // "web"
    QString title;  // the window's tab: "网页服务器"
    QString when;   // when a change counts, said in the window: "重启 Norrwisp 后生效"
    std::vector<ProgramKey> keys;
};

// Every group the window shows, in its order.
const std::vector<ProgramGroup>& programGroups();

// A fresh norrwisp.ini: a line that says how to read it, the three endpoint keys the program has always written, empty, then every group
// above with each key commented out at its default.
QByteArray freshIniText();

}  // namespace norr::gui
