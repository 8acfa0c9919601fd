// The number fields' rule: parse like a wide-to-long conversion, limit, then step within the range.
#include <gtest/gtest.h>

#include <QString>

#include "settings/NumberRule.h"

// Leading blanks and one sign are accepted and parsing stops at the first other character, so
// "3.9" gives 3 and "- 5" gives 0. Numbers too large for an int end at its limits.
TEST(NumberRule, ParsesTheLeadingNumberOfTheText) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},   {"  7", 7},     {"+9", 9},        {"-3", -3},          {"12abc", 12},
        {"abc", 0},   {"", 0},        {"- 5", 0},       {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"\t15x", 15}, {"3.9", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumberText(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The text is limited before the step and the result after it: "40" in 0 to 23 becomes 23, then
// 22, and "abc" in 1 to 5 becomes 0, 1, then 2. A step up from INT_MAX stays there instead of
// overflowing.
TEST(NumberRule, StepsWithinTheRangeAfterLimiting) {
    const NumberRange hour{0, 23};
    const NumberRange levels{1, 5};
    const NumberRange open{0};
    const struct {
        const char* text;
        NumberRange range;
        int direction;
        int value;
    } cases[] = {
        {"23", hour, +1, 23}, {"0", hour, -1, 0},   {"7", hour, +1, 8},    {"7", hour, -1, 6},
        {"40", hour, -1, 22}, {"-4", hour, +1, 1},  {"abc", levels, +1, 2}, {"9", levels, +1, 5},
        {"2147483647", open, +1, INT_MAX},          {"-8", open, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepNumberText(QString::fromUtf8(c.text), c.range, c.direction), c.value) << c.text << " " << c.direction;
}
