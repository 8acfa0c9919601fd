// Which reply handlers a packet code reaches once it has passed the robot's awaited-code gate: the
// code's own handler(s) in table order, then the farm handler for every farm code. Codes with no
// handler (4114, 4435, 4577 and every code outside the table) reach none.
// Constant data; safe on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "robot/ReplyHandlers.h"

namespace ZDEng {

// A code's handlers in the order they run, held in place (a packet's dispatch allocates nothing).
class ReplyHandlerList {
public:
    static constexpr std::size_t kMost = 4;  // no code has more (checked where the list is made)
    const ReplyHandler* begin() const { return m_handlers.data(); }
    const ReplyHandler* end() const { return m_handlers.data() + m_count; }
    std::size_t size() const { return m_count; }
    void add(ReplyHandler handler) { m_handlers[m_count++] = handler; }

private:
    std::array<ReplyHandler, kMost> m_handlers{};
    std::size_t m_count = 0;
};

ReplyHandlerList replyHandlerListFor(int code);
// The same as a vector (tests, tools).
std::vector<ReplyHandler> replyHandlersFor(int code);

}  // namespace ZDEng
