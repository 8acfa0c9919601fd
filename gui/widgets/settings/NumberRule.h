// The rule of the settings pages' number fields: typed text is parsed like a C wide-to-long conversion
// (leading blanks and a sign accepted, parsing stops at the first non-digit, no leading number gives 0),
// then limited to the field's range; the up-down control steps the limited value by one within it.
// Pure functions, safe from any thread.
#pragma once

#include <climits>

class QString;

struct NumberRange {
    int lower = 0;
    int upper = INT_MAX;  // "and up" fields have no upper limit of their own
};

// A field's text as the 32-bit integer the settings document holds: out-of-range numbers saturate at
// INT_MIN / INT_MAX rather than wrap.
int parseNumberText(const QString& text);
int limitNumber(int value, NumberRange range);
// Parses, limits, then steps: +1 unless at the upper limit, -1 unless at the lower limit.
int stepNumberText(const QString& text, NumberRange range, int direction);
