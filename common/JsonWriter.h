// The system's one JSON writer: compact on one line, object members ordered by the bytes of their
// names, every byte of 0x80 and above copied unchanged (GBK texts stay GBK), only the quote, the
// backslash and control characters escaped, and one line feed at the end.
// (jsoncpp's FastWriter must not be used: it re-encodes bytes >= 0x80 as if they were UTF-8.)
// Safe on any thread.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

namespace norr {

std::string writeJson(const Json::Value& value);

// Parses `text` into `out` strictly as JSON (bytes >= 0x80 inside strings are kept as they are).
// False, with `out` null, when the text is not JSON.
bool parseJson(std::string_view text, Json::Value& out);

}  // namespace norr
