// Character creation for the accounts without a character: the figure choice of a new account and the
// partner activation of an account with a "rid", each asking for the account's password.
#include "CharacterService.h"

#include <gtest/gtest.h>

namespace sandbox {
namespace {

// All cases run in order against one service, so their order matters: "new account again" is
// refused because the case before it made the character, and the earlier refusals for newbie and
// partner1 must have left nothing behind.
TEST(CharacterServiceTest, CreationAndActivationAndTheirRefusals)
{
    const AccountStore store(AccountStore::defaults());
    const std::string newbie = store.find("newbie")->password;
    const std::string partner = store.find("partner1")->password;
    const std::string rid = store.find("partner1")->rid;
    // Each request gives user, password, site, figure, rid and whether it is an activation. The
    // figure limits are tested from both sides: 0 and kFigureCount + 1 are refused, kFigureCount
    // is accepted. An activation passes with figure 0.
    struct Case {
        const char* name;
        RoleRequest request;
        const char* message;
    } cases[] = {
        {"wrong password", {"newbie", newbie + "x", "s1", 1, "", false}, "Login Invalidation"},
        {"unknown account", {"nobody", "", "s1", 1, "", false}, "Login Invalidation"},
        {"other site", {"newbie", newbie, "s2", 1, "", false}, "Login Invalidation"},
        {"figure 0", {"newbie", newbie, "s1", 0, "", false}, "Figure Error"},
        {"figure 5", {"newbie", newbie, "s1", kFigureCount + 1, "", false}, "Figure Error"},
        {"new account activated", {"newbie", newbie, "s1", 1, "", true}, "Partner Error"},
        {"partner account registered", {"partner1", partner, "s1", 1, "", false}, "Partner Error"},
        {"partner account, wrong rid", {"partner1", partner, "s1", 0, rid + "x", true}, "Partner Error"},
        {"account with a character", {"demo1", store.find("demo1")->password, "s1", 1, "", false}, "Role Exists"},
        {"new account", {"newbie", newbie, "s1", kFigureCount, "", false}, "Create Succeed"},
        {"new account again", {"newbie", newbie, "s1", 1, "", false}, "Role Exists"},
        {"partner account", {"partner1", partner, "s1", 0, rid, true}, "Create Succeed"},
    };
    CharacterService service(store);
    for (const auto& c : cases) {
        const RoleAnswer a = service.create(c.request);
        EXPECT_EQ(a.message, c.message) << c.name;
        // The flag must agree with the text: true for "Create Succeed" and false for every other
        // message.
        EXPECT_EQ(a.value, std::string(c.message) == "Create Succeed") << c.name;
    }
    EXPECT_TRUE(service.hasCharacter(*store.find("newbie")));
    EXPECT_TRUE(service.hasCharacter(*store.find("partner1")));
    // queue1 has a character from the start, and a refusal carries user id 0 in the XML.
    EXPECT_EQ(service.createXml({"queue1", store.find("queue1")->password, "s1", 1, "", false}),
              "<Result value=\"false\" message=\"Role Exists\" userId=\"0\" />");
    // A second service over the same store does not know the character just made, so creation
    // leaves the store unchanged.
    EXPECT_FALSE(CharacterService(store).hasCharacter(*store.find("newbie"))) << "made characters live in the service";
}

}  // namespace
}  // namespace sandbox
