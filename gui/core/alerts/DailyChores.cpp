/*
 * Works out which daily chores a settings document switches on, and whether a day's tally covers
 * them all. The two functions meet in the family name: the first puts it in the list, the second
 * looks it up in the tally.
 */
#include "alerts/DailyChores.h"

#include <algorithm>

#include "SettingsDocument.h"
#include "SettingsKeys.h"

namespace norr::gui {

std::vector<DailyChore> switchedOnDailies(const Json::Value& settings) {
    namespace keys = norr::SettingsKeys;
    struct Entry {
        const char* family;
        // The family must be spelled as the tally spells it, or its count is never found.
        int timesPerDay;
        const char* section;
        const char* key;
    };
    // Read at call time: the keys are set during SettingsKeys' static initialisation.
    const Entry entries[] = {
        {"签到", 1, keys::kSectionBasic, keys::kAutoSignin},
        {"世界boss", 1, keys::kSectionMilitary, keys::kWorldBoss},
        {"战场拉矿", 2, keys::kSectionMilitary, keys::kBattlefieldHauling},
    };
    std::vector<DailyChore> on;
    for (const Entry& entry : entries) {
        if (norr::settingValue(settings, entry.section, entry.key) != 0) {
            on.push_back({QString::fromUtf8(entry.family), entry.timesPerDay});
        }
    }
    return on;
}

bool allDailiesDone(const std::vector<DailyChore>& dailies, const DayChores& chores) {
    // The empty check is needed because all_of is true for an empty list.
    return !dailies.empty() && std::all_of(dailies.begin(), dailies.end(), [&](const DailyChore& chore) {
               // A family not yet counted reads as 0. 战场拉矿 needs 2 successes, or one reply that it
               // was done already.
               return chores.successes.value(chore.family) >= chore.timesPerDay || chores.already.contains(chore.family);
           });
}

}  // namespace norr::gui
