/*
 * Recognises chore outcomes by looking up an engine line's exact text in a table built from fixed
 * entries on first use. The index holds one hash for each kind of line, the list of families and
 * the length of the longest text. That length serves two quick rejections: mayBeOutcome on the raw
 * GBK bytes, before any conversion, and classifyEngineLine on the converted text, before hashing.
 * The remaining functions turn results into names and stored numbers into results.
 */
#include "history/ChoreOutcomes.h"

#include <QHash>

#include <cstring>

namespace norr::gui {
namespace {

struct OutcomeText {
    EngineLine kind;
    const char* text;   // the engine's text, UTF-8
    const char* chore;  // the family
    ChoreResult result;
};

// Short names that keep each table row on one line.
constexpr EngineLine L = EngineLine::Log;
constexpr EngineLine D = EngineLine::Debug;
constexpr ChoreResult S = ChoreResult::Success;
constexpr ChoreResult F = ChoreResult::Failure;
constexpr ChoreResult A = ChoreResult::Already;

// In the order of the families in the statistics.
constexpr OutcomeText kOutcomeTexts[] = {
    {L, "已经签到", "签到", A},
    {L, "正在执行: 执行签到任务", "签到", S},
    {L, "已经获取奖励", "活跃奖励", S},
    {D, "内政征收完毕", "内政征收", S},
    {D, "内政征收失败", "内政征收", F},
    {L, "祈福成功", "祈福", S},
    {L, "祈福失败", "祈福", F},
    {L, "贡献成功", "贡献", S},
    {L, "贡献失败", "贡献", F},
    {L, "开始占星", "占星", S},
    {L, "开始占星失败", "占星", F},
    {L, "装备清理成功", "清理背包", S},
    {L, "无法进行装备清理", "清理背包", F},
    {L, "打世界boss完毕", "世界boss", S},
    {L, "未进入世界boss", "世界boss", F},
    {L, "多人战斗完毕", "多人竞技", S},
    {L, "无法进入多人战斗", "多人竞技", F},
    {L, "单人战斗结束", "单人竞技", S},
    {L, "战场拉矿成功", "战场拉矿", S},
    {L, "无法战场拉矿", "战场拉矿", F},
    {L, "逐层扫荡完毕", "地下迷宫", S},
    {L, "扫荡失败", "地下迷宫", F},
    {L, "进入公会秘境", "公会秘境", S},
    {D, "无法进入公会秘境", "公会秘境", F},
    {L, "修行神殿开始", "修行神殿", S},
    {L, "无法修行神殿", "修行神殿", F},
    {L, "单人副本完毕", "单人副本", S},
    {L, "无法进入单人副本", "单人副本", F},
    {L, "农场任务执行成功", "农场", S},
    {L, "农场任务执行结束", "农场", F},
    {D, "获取任务奖励完毕", "任务奖励", S},
    {D, "获取任务奖励失败", "任务奖励", F},
    {D, "矿场任务完毕", "矿场", S},
    {D, "矿场任务失败", "矿场", F},
};

// The array is indexed by EngineLine's value, Log 0 and Debug 1, so a new kind of line needs a
// larger array.
struct OutcomeIndex {
    QHash<QString, ChoreOutcome> byKind[2];
    QStringList families;
    qsizetype longest = 0;

    OutcomeIndex() {
        for (const OutcomeText& entry : kOutcomeTexts) {
            const QString text = QString::fromUtf8(entry.text);
            const QString chore = QString::fromUtf8(entry.chore);
            // A text listed twice for the same kind would keep only its later entry, so each text
            // must be unique within its kind.
            byKind[static_cast<int>(entry.kind)].insert(text, ChoreOutcome{chore, entry.result});
            // A family is added at its first row, so the order of the table's rows decides the
            // order of the list.
            if (!families.contains(chore)) {
                families.append(chore);
            }
            longest = std::max(longest, text.size());
        }
    }
};

// The language makes this first-use construction thread-safe, and the index is constant
// afterwards, so readers need no lock.
const OutcomeIndex& outcomeIndex() {
    static const OutcomeIndex index;
    return index;
}

}  // namespace

// The match is exact: a text with an extra blank or a prefix reports nothing, and so does a known
// text on the other kind of line.
std::optional<ChoreOutcome> classifyEngineLine(EngineLine kind, const QString& text) {
    const OutcomeIndex& index = outcomeIndex();
    // Most debug lines are long packet dumps: no need to hash them.
    if (text.size() > index.longest) {
        return std::nullopt;
    }
    const auto& table = index.byKind[static_cast<int>(kind)];
    const auto found = table.constFind(text);
    if (found == table.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

bool mayBeOutcome(const char* gbk) {
    if (!gbk) {
        return false;
    }
    // The longest text, the sign-in's execution line, has 12 UTF-16 units, so the limit is 2 * 12
    // + 1 = 25 bytes. A line of 26 bytes converts to at least 13 units and cannot match.
    const auto most = static_cast<std::size_t>(2 * outcomeIndex().longest + 1);
    // Counting stops one byte past the limit, so a long packet dump is not scanned to its end.
    return ::strnlen(gbk, most + 1) <= most;
}

const QStringList& choreFamilies() { return outcomeIndex().families; }

// There is no default case, so a compiler can warn when a new result is left without a name.
QString choreResultName(ChoreResult result) {
    switch (result) {
    case ChoreResult::Success: return QStringLiteral("success");
    case ChoreResult::Already: return QStringLiteral("already");
    case ChoreResult::Failure: break;
    }
    return QStringLiteral("failure");
}

// Compared by value instead of cast, so an unknown number never becomes a ChoreResult outside the
// named ones.
ChoreResult storedChoreResult(int stored) {
    switch (stored) {
    case static_cast<int>(ChoreResult::Success): return ChoreResult::Success;
    case static_cast<int>(ChoreResult::Already): return ChoreResult::Already;
    default: return ChoreResult::Failure;
    }
}

}  // namespace norr::gui
