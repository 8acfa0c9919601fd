// The version server's reply as the version client reads it: gathered piece by piece until
// VersionClient::replyComplete says it is whole (or 4096 bytes, or the server closed), then its body
// taken by VersionClient::replyBody and converted from GBK as the version check compares it.
//
// Input: a mode byte, 4 bytes that seed how the reply is cut into reads, then
//   mode even: the reply's bytes as a server sends them (anything). The body, when there is one, is a
//              part of the gathered reply right after its first blank line, no longer than what came.
//   mode odd:  a well-formed reply made from the rest: extra header lines (the first half, with no
//              colon or line break in their text) and a body (the second half, any bytes), announced by
//              "Content-Length: ". Whatever the cuts, the client's text is exactly that body.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Gbk.h"
#include "app/VersionClient.h"

namespace {

using norr::gui::VersionClient;

void require(bool condition) {
    if (!condition) std::abort();
}

std::size_t nextCut(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t r = state >> 8;
    return r % 3 == 0 ? 1 + r % 7 : 1 + r % 5000;
}

// What post() gathers from a server that sends `sent` in pieces and then closes.
std::string gather(const std::string& sent, std::uint32_t state) {
    std::string reply;
    std::size_t at = 0;
    while (reply.size() < static_cast<std::size_t>(VersionClient::kReplyLimit) && !VersionClient::replyComplete(reply)) {
        if (at >= sent.size()) break;  // closed
        std::size_t n = std::min(nextCut(state), sent.size() - at);
        n = std::min(n, static_cast<std::size_t>(VersionClient::kReplyLimit) - reply.size());
        reply.append(sent, at, n);
        at += n;
    }
    return reply;
}

std::string headerText(const std::string& raw) {
    std::string out;
    for (const char c : raw) {
        if (c != ':' && c != '\r' && c != '\n') out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const bool wellFormed = data[0] & 1;
    const std::uint32_t seed = static_cast<std::uint32_t>(data[1]) | (static_cast<std::uint32_t>(data[2]) << 8) |
                               (static_cast<std::uint32_t>(data[3]) << 16) | (static_cast<std::uint32_t>(data[4]) << 24);
    const std::string rest(reinterpret_cast<const char*>(data) + 5, size - 5);

    if (!wellFormed) {
        const std::string reply = gather(rest, seed);
        const std::optional<std::string> body = VersionClient::replyBody(reply);
        if (body && !body->empty()) {
            const std::size_t end = reply.find("\r\n\r\n");
            require(end != std::string::npos);
            require(reply.compare(end + 4, body->size(), *body) == 0);
            (void)norr::fromGbk(*body);
        }
        return 0;
    }

    const std::string extra = headerText(rest.substr(0, rest.size() / 2));
    const std::string body = rest.substr(rest.size() / 2);
    std::string reply = "HTTP/1.1 200 OK\r\n";
    for (std::size_t i = 0; i < extra.size(); i += 40) reply += "X-Extra: " + extra.substr(i, 40) + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    if (reply.size() > static_cast<std::size_t>(VersionClient::kReplyLimit)) return 0;  // beyond one reply's room
    const std::optional<std::string> got = VersionClient::replyBody(gather(reply, seed));
    require(got && *got == body);
    return 0;
}
