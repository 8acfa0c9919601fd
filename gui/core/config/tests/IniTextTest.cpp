// Setting one line in norrwisp.ini's text: only that key's line changes; comments, blank lines, the
// order and unknown keys stay, and a missing key or group lands where a person would put it.
#include <gtest/gtest.h>

#include "config/IniText.h"

namespace norr::gui {
namespace {

// Each case compares the whole resulting text, so a stray change anywhere in it fails. The header
// carries its brackets, and the line is a complete key=value that replaces the old line entirely:
// "  listen = x" becomes "listen=y", without the indent or the inner spaces. Blank lines at the
// end of the text shrink to the one that separates a new group: "odd=1\n\n\n" is followed by a
// single empty line and then "[view]".
TEST(IniTextTest, OnlyTheKeysLineChanges) {
    const struct {
        const char* name;
        const char* text;
        const char* header;
        const char* line;
        const char* expected;
    } cases[] = {
        {"replaced in place, comments kept", "; mine\n[web]\n# why\nlisten=1.2.3.4:5\nodd=1\n", "[web]",
         "listen=127.0.0.1:9", "; mine\n[web]\n# why\nlisten=127.0.0.1:9\nodd=1\n"},
        {"spaces around the key", "[web]\n  listen = x\n", "[web]", "listen=y", "[web]\nlisten=y\n"},
        {"same key in another group untouched", "[notify]\nenabled=1\n[web]\nenabled=0\n", "[web]", "enabled=true",
         "[notify]\nenabled=1\n[web]\nenabled=true\n"},
        {"after its commented-out default", "[web]\n; enabled=false\n; listen=a\n\n[view]\n", "[web]",
         "listen=b", "[web]\n; enabled=false\n; listen=a\nlisten=b\n\n[view]\n"},
        {"at the end of its group", "[web]\nodd=1\n\n[view]\nschedule=tab\n", "[web]", "listen=b",
         "[web]\nodd=1\nlisten=b\n\n[view]\nschedule=tab\n"},
        {"a new group at the end", "[web]\nodd=1\n\n\n", "[view]", "schedule=side",
         "[web]\nodd=1\n\n[view]\nschedule=side\n"},
        {"an empty file", "", "[view]", "schedule=side", "[view]\nschedule=side\n"},
        {"a last line without newline", "[web]\nodd=1", "[web]", "odd=2", "[web]\nodd=2\n"},
        {"a commented line is never the key", "[web]\n;listen=a\n", "[web]", "listen=b", "[web]\n;listen=a\nlisten=b\n"},
        {"a key that only begins alike", "[web]\nlisten_old=a\n", "[web]", "listen=b", "[web]\nlisten_old=a\nlisten=b\n"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case's name in the message
    // tells which one failed.
    for (const auto& c : cases) {
        EXPECT_EQ(setIniLine(c.text, c.header, c.line), QByteArray(c.expected)) << c.name;
    }
}

}  // namespace
}  // namespace norr::gui
