// The class-path reply the movie receives for "DebugInfo:Const".
#include <gtest/gtest.h>

#include <json/value.h>

#include <set>

#include "JsonWriter.h"
#include "browser/ClassPathTable.h"

namespace norr::gui {
namespace {

TEST(ClassPathTableTest, ReplyCarriesEveryRow) {
    const std::string text = classPathReply();
    ASSERT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    Json::Value reply;
    ASSERT_TRUE(parseJson(text, reply));
    EXPECT_EQ(reply["cmd"].asInt(), 4099);
    const Json::Value& classes = reply["json"];
    std::set<std::string> names;
    for (const ClassPathEntry& entry : classPathTable()) {
        names.insert(entry.shortName);
        EXPECT_EQ(classes[entry.shortName].asString(), entry.classPath) << entry.shortName;
    }
    EXPECT_EQ(classes.size(), names.size());
    EXPECT_EQ(classPathTable().size(), 73u);
    // Two short names for one class.
    EXPECT_EQ(classes["MGR_SOCKET"], classes["SocketManager"]);
    EXPECT_EQ(classes["MGR_BUILDING"].asString(), "yishi.manager.BuildingManager");
    EXPECT_EQ(classes["PackageOut"].asString(), "yishi.comm.PackageOut");
}

}  // namespace
}  // namespace norr::gui
