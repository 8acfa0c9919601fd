/*
 * Both functions walk the text byte by byte, copy what may stay and write an escape for the rest;
 * a value inside a link goes through urlComponent first and xmlEscape second.
 */
#include "Markup.h"

#include <cstdio>

namespace sandbox {

std::string xmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string urlComponent(std::string_view text)
{
    static constexpr std::string_view kKept = "-_.!~*'()";
    std::string out;
    // Unsigned, so bytes from 0x80 up stay positive: 0xE9 becomes %E9.
    for (unsigned char c : text) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || kKept.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the closing null.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace sandbox
