/*
 * Pins down the exact bytes writeJson() produces and what parseJson() accepts. The writer tests
 * build a value and compare text, the round trip feeds written text back through the parser, and
 * the last test covers rejected input.
 */
#include "JsonWriter.h"

#include <gtest/gtest.h>

#include "Gbk.h"

namespace {

TEST(JsonWriter, WritesCompactMembersInByteOrderWithOneLineFeed) {
    Json::Value v(Json::objectValue);
    v["id"] = 1;
    v["cmd"] = 4113;
    v["Value"] = "";
    v["list"] = Json::Value(Json::arrayValue);
    v["list"].append(true);
    v["list"].append(-2);
    v["obj"]["b"] = Json::Value();
    v["obj"]["a"] = 1.5;
    // Upper case sorts before lower case in byte order, so "Value" comes first although it was
    // added third.
    EXPECT_EQ(norr::writeJson(v), "{\"Value\":\"\",\"cmd\":4113,\"id\":1,\"list\":[true,-2],\"obj\":{\"a\":1.5,\"b\":null}}\n");
}

TEST(JsonWriter, EscapesOnlyQuoteBackslashAndControlCharacters) {
    Json::Value v(Json::objectValue);
    // The slash and 0x7F must come out unescaped, unlike 0x01 and the line feed.
    v["t"] = std::string("a\"b\\c/d\x01\n\x7f", 10);
    EXPECT_EQ(norr::writeJson(v), std::string("{\"t\":\"a\\\"b\\\\c/d\\u0001\\n\x7f\"}\n"));
}

TEST(JsonWriter, CopiesHighBytesUnchangedEvenWhenTheyAreNotUtf8) {
    const std::string key = norr::toGbk("基本背包");
    const std::string text = norr::toGbk("正在执行: 签到");
    // Stops the test if the conversion is wrong, since the checks below build on these bytes.
    ASSERT_EQ(key, "\xBB\xF9\xB1\xBE\xB1\xB3\xB0\xFC");
    Json::Value v(Json::objectValue);
    v[key][norr::toGbk("自动内政征收")] = 1;
    v["s"] = text;
    const std::string written = norr::writeJson(v);
    EXPECT_NE(written.find("\"" + key + "\":{\"" + norr::toGbk("自动内政征收") + "\":1}"), std::string::npos);
    EXPECT_NE(written.find("\"" + text + "\""), std::string::npos);
    EXPECT_EQ(written.find("\\u"), std::string::npos);
}

TEST(JsonWriter, GbkKeysRoundTripByteForByteThroughWriterAndReader) {
    Json::Value v(Json::objectValue);
    const std::string key = norr::toGbk("基本背包");
    v[key][norr::toGbk("捐献/占星")] = 1;
    Json::Value back;
    ASSERT_TRUE(norr::parseJson(norr::writeJson(v), back));
    ASSERT_TRUE(back.isMember(key));
    EXPECT_EQ(back[key][norr::toGbk("捐献/占星")].asInt(), 1);
    EXPECT_EQ(back.getMemberNames().front(), key);
    EXPECT_EQ(norr::writeJson(back), norr::writeJson(v));
}

TEST(JsonWriter, ParseRejectsWhatIsNotJson) {
    // Starts as 7 so that the null below proves a failed parse clears the old value.
    Json::Value out(7);
    EXPECT_FALSE(norr::parseJson("{\"a\":", out));
    EXPECT_TRUE(out.isNull());
    EXPECT_FALSE(norr::parseJson("{} x", out));
    // The trailing line feed is only white space, so Strict accepts what writeJson() ends with.
    EXPECT_TRUE(norr::parseJson("{\"a\":1}\n", out));
    EXPECT_EQ(out["a"].asInt(), 1);
}

}  // namespace
