// The rules a web token must meet, and a new token that meets them. A token opens the dashboard and every
// control to whoever has it, so one that a guesser could reach is refused at start.
//
// The strength is estimated plainly: each character's share is log2 of
// the size of the character classes the token uses (lower-case 26, upper-case 26, digits 10, anything
// else 33), and a character counts only when it is not the one before it, not one step up or down from
// it ("aaaa", "abcd", "4321"), and does not repeat a pair of characters seen earlier in the token (a word
// written twice counts once).
//
// Threads: any; pure functions (newWebToken reads the system's random source through OpenSSL).
#pragma once

#include <string>

namespace norr::gui {

inline constexpr std::size_t kMinTokenLength = 16;
inline constexpr double kMinTokenBits = 64;

// The estimate above, in bits.
double tokenBits(const std::string& token);
// Empty when `token` may be used, else why not (a sentence for the start's refusal).
std::string tokenWeakness(const std::string& token);
// 43 characters of base64url from 32 bytes of the system's random source (256 bits); empty when the
// system gave none.
std::string newWebToken();

}  // namespace norr::gui
