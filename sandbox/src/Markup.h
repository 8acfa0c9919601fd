// Small text helpers for the pages and answers the sandbox writes: escaping for XML/HTML attribute and
// text content, and percent-encoding of one URL component. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sandbox {

// Escapes &, <, >, " and ' so the text is safe inside XML or HTML content and attribute values.
std::string xmlEscape(std::string_view text);

// Percent-encodes every byte except A-Z a-z 0-9 - _ . ! ~ * ' ( ), as JavaScript's encodeURIComponent
// does for UTF-8 text.
std::string urlComponent(std::string_view text);

}  // namespace sandbox
