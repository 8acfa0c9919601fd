#include "EngineHarness.h"

#include <json/reader.h>

#include <sstream>

namespace ZDEng::test {

std::string readyBody(int isReady, int readyId, const std::string& playerInfo) {
    return R"({"cmd":4097,"data":{"isReady":)" + std::to_string(isReady) + R"(,"readyId":)" +
           std::to_string(readyId) + R"(},"PlayerInfo":)" + playerInfo + "}";
}

std::string withLinkSecret(const std::string& body, const std::string& value) {
    return body.substr(0, body.rfind('}')) + R"(,"linkSecret":)" + value + "}";
}

std::string jsonText(const std::string& secret) { return '"' + secret + '"'; }

Json::Value json(const std::string& text) {
    Json::Value v;
    std::istringstream in(text);
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &v, &errors)) << text;
    return v;
}

std::unique_ptr<ZD::Net::ZDPacket> makePacket(int code, const std::string& body, int sock) {
    auto p = std::make_unique<ZD::Net::ZDPacketImpl>();
    p->setCode(code);
    p->setSock(sock);
    p->setBody(body.data(), static_cast<int>(body.size()));
    return p;
}

}  // namespace ZDEng::test
