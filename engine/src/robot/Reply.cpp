/*
 * Asks the packet for its JSON body once and answers the handlers' questions from what that one
 * pass found. The accessors for body members call read() first, which caches pointers into the
 * parsed body and fills the envelope; later calls return the cached results. The cache is mutable
 * and has no lock, so a Reply must stay on one thread.
 */
#include "robot/Reply.h"

#include <string_view>

#include "Gbk.h"
#include "net/ZDPacket.h"
#include "robot/BasicRobot.h"
#include "robot/JsonRead.h"
#include "robot/RobotHost.h"

namespace ZDEng {

void Reply::read() const {
    if (m_read) return;
    // Set before the work, so a missing or non-object body is not asked for again.
    m_read = true;
    m_body = m_packet ? m_packet->getJson() : nullptr;
    if (!m_body || !m_body->isObject()) return;
    const Json::Value *cmd = nullptr, *scene = nullptr, *sceneType = nullptr;
    // One walk instead of a look-up per member; a member name is unique in an object, so the walk finds
    // what the look-ups would.
    for (auto it = m_body->begin(); it != m_body->end(); ++it) {
        const std::string_view name = jsonMemberName(it);
        const Json::Value* value = &*it;
        if (name == "result") m_result = value;
        else if (name == "cmd") cmd = value;
        else if (name == "scene") scene = value;
        else if (name == "sceneType") sceneType = value;
        else if (name == "data") m_data = value;
        else if (name == "message") m_message = value;
        else if (name == "PlayerInfo") m_playerInfo = value;
    }
    // The chain stops at the first failure and can leave m_envelope half filled; m_wellFormed
    // keeps envelope() from handing that out.
    m_wellFormed = jsonIntValue(m_result, m_envelope.result) && jsonIntValue(sceneType, m_envelope.sceneType) &&
                   jsonIntValue(cmd, m_envelope.cmd) && scene && scene->isString();
    if (m_wellFormed) m_envelope.scene = scene->asString();
}

const Json::Value* Reply::body() const {
    read();
    return m_body;
}

const Json::Value* Reply::data() const {
    read();
    return m_data && !m_data->isNull() ? m_data : nullptr;
}

bool Reply::result(int& out) const {
    read();
    // Does not depend on the envelope: a body of just {"result":0} gives 0 here while envelope()
    // returns null.
    return jsonIntValue(m_result, out);
}

const Json::Value* Reply::message() const {
    read();
    return m_message;
}

const Json::Value* Reply::playerInfo() const {
    read();
    return m_playerInfo;
}

const ReplyEnvelope* Reply::envelope() const {
    read();
    return m_wellFormed ? &m_envelope : nullptr;
}

const ReplyEnvelope* Reply::checkedEnvelope(const BasicRobot& robot) const {
    if (const ReplyEnvelope* envelope = this->envelope()) return envelope;
    robot.m_pHost->debug(robot.m_robotId, norr::gbk("回复格式错误"));
    return nullptr;
}

}  // namespace ZDEng
