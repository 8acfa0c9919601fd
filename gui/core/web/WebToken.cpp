/*
 * Adds up a share of bits for each character of a token that counts, turns a too short or too low
 * result into a sentence, and makes fresh random tokens. tokenWeakness checks the length first and
 * calls tokenBits only for a token long enough; newWebToken goes through neither. Nothing is kept
 * between calls.
 */
#include "web/WebToken.h"

#include <openssl/rand.h>

#include <QByteArray>

#include <cctype>
#include <cmath>
#include <set>
#include <utility>

namespace norr::gui {

double tokenBits(const std::string& token) {
    bool lower = false, upper = false, digit = false, other = false;
    // Unsigned, because std::islower and its kin are undefined for the negative values a plain
    // char can give.
    for (const unsigned char c : token) {
        lower = lower || std::islower(c);
        upper = upper || std::isupper(c);
        digit = digit || std::isdigit(c);
        other = other || !std::isalnum(c);
    }
    const int pool = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 33 : 0);
    if (pool == 0) return 0;
    int counted = 0;
    std::set<std::pair<unsigned char, unsigned char>> pairs;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (i == 0) {
            ++counted;
            continue;
        }
        const unsigned char before = static_cast<unsigned char>(token[i - 1]);
        const int step = int(c) - int(before);
        // "acac" shows the rule: 'a' counts as the first, "ac" and "ca" are new pairs, the second
        // "ac" is not, so 3 characters at log2(26) = 4.7 give about 14.1 bits.
        const bool newPair = pairs.insert({before, c}).second;
        if (step != 0 && step != 1 && step != -1 && newPair) ++counted;
    }
    return counted * std::log2(double(pool));
}

std::string tokenWeakness(const std::string& token) {
    if (token.size() < kMinTokenLength) {
        return "it has " + std::to_string(token.size()) + " characters, and a token needs at least " +
               std::to_string(kMinTokenLength);
    }
    const double bits = tokenBits(token);
    if (bits < kMinTokenBits) {
        // The cast cuts the fraction off, so 63.9 bits reads as 63 and a refused token is never
        // said to have the 64 it needs.
        return "it is too easy to guess (about " + std::to_string(static_cast<int>(bits)) +
               " bits; a token needs at least " + std::to_string(static_cast<int>(kMinTokenBits)) +
               ": more characters, of more kinds, without runs or repeats)";
    }
    return {};
}

std::string newWebToken() {
    unsigned char bytes[32];
    // Anything but 1 means the buffer was not filled with random bytes, so it must not be encoded.
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) return {};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof(bytes))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

}  // namespace norr::gui
