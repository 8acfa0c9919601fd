// Whatever text the engine hands the host arrives in the movie unchanged.
//
// The host runs the call as page script: target + ".CallMethod(" + the text as a quoted string +
// ");" (movieCallScript). The page's JavaScript engine decodes the string literal; the page interface
// then passes the string to the movie's world through JSON.stringify/JSON.parse, which give back every
// JavaScript string exactly. So the text arrives unchanged when the literal decodes to it. The decoder
// below is written from the language's rules for a double-quoted string literal in a non-strict script
// (independent of the quoting code) and is stricter than a browser where they differ: a raw U+2028 or
// U+2029 counts as a line break.
//
// Input: a mode byte, then
//   mode even: the engine's text, GBK bytes up to the first zero byte, converted as the engine router
//              converts a movie request;
//   mode odd:  any UTF-16 text (two bytes a code unit, lone surrogates included), as the class-path
//              reply or any other call could hold.
// Both are quoted for the top document's object and for one in a nested frame.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Gbk.h"
#include "browser/MovieSwap.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

int hexDigit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isLineTerminator(char16_t c) { return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029; }

void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes the double-quoted string literal at `s[at]` (the opening quote); `at` ends after the closing
// quote. nullopt where the script would not parse.
std::optional<std::u16string> decodeLiteral(const std::u16string& s, std::size_t& at) {
    if (at >= s.size() || s[at] != u'"') return std::nullopt;
    ++at;
    std::u16string out;
    while (at < s.size()) {
        const char16_t c = s[at++];
        if (c == u'"') return out;
        if (isLineTerminator(c)) return std::nullopt;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (at >= s.size()) return std::nullopt;
        const char16_t e = s[at++];
        switch (e) {
        case u'b': out += u'\b'; break;
        case u'f': out += u'\f'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'v': out += u'\v'; break;
        case u'\r':
            if (at < s.size() && s[at] == u'\n') ++at;  // a line continuation adds nothing
            break;
        case u'\n':
        case 0x2028:
        case 0x2029: break;
        case u'x': {
            if (at + 2 > s.size() || hexDigit(s[at]) < 0 || hexDigit(s[at + 1]) < 0) return std::nullopt;
            out += static_cast<char16_t>(hexDigit(s[at]) * 16 + hexDigit(s[at + 1]));
            at += 2;
            break;
        }
        case u'u': {
            char32_t cp = 0;
            if (at < s.size() && s[at] == u'{') {
                std::size_t digits = 0;
                for (++at; at < s.size() && s[at] != u'}'; ++at, ++digits) {
                    if (hexDigit(s[at]) < 0) return std::nullopt;
                    cp = cp * 16 + static_cast<char32_t>(hexDigit(s[at]));
                    if (cp > 0x10FFFF) return std::nullopt;
                }
                if (at >= s.size() || digits == 0) return std::nullopt;
                ++at;
            } else {
                if (at + 4 > s.size()) return std::nullopt;
                for (int i = 0; i < 4; ++i) {
                    if (hexDigit(s[at]) < 0) return std::nullopt;
                    cp = cp * 16 + static_cast<char32_t>(hexDigit(s[at++]));
                }
            }
            appendCodePoint(out, cp);
            break;
        }
        default:
            if (e >= u'0' && e <= u'7') {
                // "\0" not before a digit is NUL; otherwise a legacy octal escape of up to three digits
                // (two when it starts with 4..7), allowed in non-strict scripts.
                int value = e - u'0';
                const std::size_t most = e <= u'3' ? 2 : 1;
                for (std::size_t n = 0; n < most && at < s.size() && s[at] >= u'0' && s[at] <= u'7'; ++n) {
                    value = value * 8 + (s[at++] - u'0');
                }
                out += static_cast<char16_t>(value);
            } else {
                out += e;  // "\8", "\9" and every other character stand for themselves
            }
        }
    }
    return std::nullopt;  // no closing quote
}

// The text the movie receives from `script`, a call of `target`'s CallMethod with one string; nullopt
// when the script is not exactly that call.
std::optional<std::u16string> movieReceives(const QString& script, const QString& target) {
    const std::u16string s = script.toStdU16String();
    const std::u16string head = (target + QStringLiteral(".CallMethod(")).toStdU16String();
    if (s.compare(0, head.size(), head) != 0) return std::nullopt;
    std::size_t at = head.size();
    std::optional<std::u16string> text = decodeLiteral(s, at);
    if (!text || s.substr(at) != u");") return std::nullopt;
    return text;
}

void checkArrives(const QString& text) {
    static const QString targets[] = {norr::gui::gameObjectExpression(QString()),
                                      norr::gui::gameObjectExpression(QStringLiteral("0.1"))};
    for (const QString& target : targets) {
        const std::optional<std::u16string> received = movieReceives(norr::gui::movieCallScript(target, text), target);
        require(received.has_value());
        require(*received == text.toStdU16String());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const char* rest = reinterpret_cast<const char*>(data) + 1;
    const std::size_t restSize = size - 1;
    if ((data[0] & 1) == 0) {
        const std::string gbk(rest, restSize);
        checkArrives(QString::fromStdString(norr::fromGbk(gbk.c_str())));  // the router's fromGbkText
        return 0;
    }
    QString text;
    for (std::size_t i = 0; i + 1 < restSize; i += 2) {
        text += QChar(static_cast<char16_t>(static_cast<std::uint8_t>(rest[i]) |
                                            (static_cast<std::uint8_t>(rest[i + 1]) << 8)));
    }
    checkArrives(text);
    return 0;
}
