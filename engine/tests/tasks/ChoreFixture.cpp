/*
 * Drives a robot with JSON replies and settings built from short pieces of text, then reads its
 * output back from the events the host recorded. Input passes through receive or handleCommand,
 * with settings converted to GBK on the way in and recorded text converted from GBK on the way
 * out. Both line readers cover what came after the last clearHost, which the constructor calls
 * last so that start-up output is gone.
 */
#include "ChoreFixture.h"

#include "JsonWriter.h"

namespace ZDEng::test {

ChoreFixture::ChoreFixture() : RobotFixture(Start::Handshake, 3) {
    switchRunOn();
    clearHost();
}

void ChoreFixture::receiveEnvelope(int code, int result, const std::string& extra) {
    receive(code, R"({"result":)" + std::to_string(result) + R"(,"cmd":)" + std::to_string(code) +
                      R"(,"sceneType":1,"scene":"city")" + (extra.empty() ? "" : "," + extra) + "}");
}

void ChoreFixture::receiveGold(int gold) {
    receive(4098, R"({"result":0,"cmd":4098,"data":{"gold":)" + std::to_string(gold) + "}}");
}

void ChoreFixture::configure(const std::string& confsUtf8) {
    Json::Value command;
    // A parse failure returns from this helper before the command is handled, but the calling test
    // goes on.
    ASSERT_TRUE(norr::parseJson(R"({"robotId":3,"cmd":4,"confs":)" + norr::toGbk(confsUtf8) + "}", command));
    robot.handleCommand(command);
}

std::vector<std::string> ChoreFixture::allLines() const {
    std::vector<std::string> out;
    for (const Event& e : host.events()) {
        if (e.kind == Kind::Command) continue;
        out.push_back((e.kind == Kind::Debug ? "D:" : "L:") + norr::fromGbk(e.text));
    }
    return out;
}

std::vector<std::string> ChoreFixture::lines() const {
    // The filter needs the unfiltered list, because a task's name is recognised only by its
    // immediate successor.
    const std::vector<std::string> all = allLines();
    std::vector<std::string> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& line = all[i];
        // A send writes its task's name as a bare debug line right before "正在执行: " + name.
        const bool nameOfSend = i + 1 < all.size() && line.starts_with("D:") && all[i + 1] == "L:正在执行: " + line.substr(2);
        const bool bookkeeping = line.starts_with("D:add task: ") || line.starts_with("D:del task: ") ||
                                 line.starts_with("L:正在执行: ");
        if (!nameOfSend && !bookkeeping) out.push_back(line);
    }
    return out;
}

}  // namespace ZDEng::test
