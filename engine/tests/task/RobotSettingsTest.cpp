#include <gtest/gtest.h>

#include "SettingsDocument.h"
#include "SettingsKeys.h"
#include "TaskTestSupport.h"
#include "task/RobotSettings.h"

namespace ZDEng::test {
namespace {

namespace SK = norr::SettingsKeys;

TEST(RobotSettings, ReadsIntegersAndZeroForWhatCannotBeRead) {
    Json::Value doc(Json::objectValue);
    doc[SK::kSectionBasic][SK::kAutoLevy] = 1;
    doc[SK::kSectionBasic][SK::kDonateGoldMin] = "1000";
    doc[SK::kSectionBasic][SK::kAstrologyGoldMin] = 1e12;
    doc[SK::kSectionMilitary][SK::kSingleChallenge] = -1;
    EXPECT_EQ(readSetting(doc, SK::kSectionBasic, SK::kAutoLevy), 1);
    EXPECT_EQ(readSetting(doc, SK::kSectionBasic, SK::kDonateGoldMin), 0);
    EXPECT_EQ(readSetting(doc, SK::kSectionBasic, SK::kAstrologyGoldMin), 0);
    EXPECT_EQ(readSetting(doc, SK::kSectionMilitary, SK::kSingleChallenge), -1);
    EXPECT_EQ(readSetting(doc, SK::kSectionFarm, SK::kFarmHarvest), 0);
    EXPECT_EQ(readSetting(Json::Value(), SK::kSectionBasic, SK::kAutoLevy), 0);
}

}  // namespace
}  // namespace ZDEng::test
