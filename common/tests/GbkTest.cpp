/*
 * Checks the conversion between UTF-8 and GBK both ways, the stable address of a cached literal,
 * and the mark for unconvertible input.
 */
#include <gtest/gtest.h>

#include "Gbk.h"

TEST(Gbk, ConvertsBothWaysByteExact) {
    // "已经签到" in GBK.
    const std::string expected = "\xD2\xD1\xBE\xAD\xC7\xA9\xB5\xBD";
    EXPECT_EQ(norr::toGbk("已经签到"), expected);
    EXPECT_EQ(norr::fromGbk(expected), "已经签到");
    EXPECT_EQ(norr::toGbk("plain ascii"), "plain ascii");
}

TEST(Gbk, CachedLiteralKeepsItsAddress) {
    static const char* const text = "开始挂机";
    const char* first = norr::gbk(text);
    EXPECT_EQ(first, norr::gbk(text));
    EXPECT_EQ(std::string(first), norr::toGbk("开始挂机"));
}

TEST(Gbk, UnmappableCharactersBecomeOneMarkEach) {
    // Four UTF-8 bytes, but one character and so one mark.
    EXPECT_EQ(norr::toGbk("a😀b"), "a?b");
    EXPECT_EQ(norr::fromGbk("a\xFF"), "a?");
}
