// The account file reader meeting files that are not account files.
#include "AccountStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace sandbox {
namespace {

// An unusable file must give null and a "cannot read" error instead of a fresh default store. The
// process id in the directory name keeps parallel runs apart.
TEST(AccountStoreTest, FilesThatAreNoAccountFilesFailCleanly)
{
    const auto dir = std::filesystem::temp_directory_path() / ("sandbox-accounts-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The second case has all its brackets closed, so the nesting depth alone is what makes it
    // unreadable.
    const std::pair<const char*, std::string> cases[] = {
        {"too deep", std::string(100000, '[')},
        {"too deep inside", "{\"accounts\":" + std::string(5000, '[') + std::string(5000, ']') + "}"},
        {"an array", "[1, 2]"},
        {"not JSON", "accounts"},
        {"no list", "{\"accounts\": 3}"},
    };
    for (const auto& [name, text] : cases) {
        // The temporary stream is destroyed at the end of this statement, which puts the text on
        // disk before loadOrCreate opens the file.
        std::ofstream(dir / "accounts.json", std::ios::trunc) << text;
        std::string error;
        EXPECT_EQ(AccountStore::loadOrCreate(dir / "accounts.json", &error), nullptr) << name;
        EXPECT_NE(error.find("cannot read"), std::string::npos) << name << ": " << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(AccountStoreTest, AUserIdOutsideSixtyFourBitsReadsAsNoId)
{
    // jsoncpp keeps 10000000000000000001 as an unsigned number that asInt64 throws on.
    for (const char* id : {"10000000000000000001", "1e30", "-1e30"}) {
        // The first id lies between the largest signed 64-bit value, 9223372036854775807, and the
        // largest unsigned one; the other two exceed both types.
        std::istringstream text(std::string("{\"accounts\":[{\"user\":\"demo\",\"userId\":") + id + "}]}");
        std::string error;
        const auto store = AccountStore::fromText(text, "accounts.json", &error);
        ASSERT_NE(store, nullptr) << id << ": " << error;
        ASSERT_EQ(store->accounts().size(), 1u) << id;
        // The account itself stays in the list; just its id falls back to 0.
        EXPECT_EQ(store->accounts()[0].userId, 0) << id;
    }
}

}  // namespace
}  // namespace sandbox
