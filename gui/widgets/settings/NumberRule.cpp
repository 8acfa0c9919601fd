/*
 * Turns a number field's text into an int by parsing, clamping and, for the up-down control,
 * stepping.
 */
#include "settings/NumberRule.h"

#include <QString>

#include <cwchar>
#include <string>

int parseNumberText(const QString& text) {
    const std::wstring wide = text.toStdWString();
    // Parsed as long long so the checks below still see the excess: "3000000000" ends as INT_MAX.
    const long long value = std::wcstoll(wide.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int limitNumber(int value, NumberRange range) {
    if (value < range.lower) return range.lower;
    if (value > range.upper) return range.upper;
    return value;
}

int stepNumberText(const QString& text, NumberRange range, int direction) {
    // Limited before the step: in 1 to 5, "9" becomes 5, and one step down gives 4.
    const int value = limitNumber(parseNumberText(text), range);
    if (direction > 0 && value < range.upper) return value + 1;
    if (direction < 0 && value > range.lower) return value - 1;
    return value;
}
