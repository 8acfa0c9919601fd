// Which reply handlers a packet code reaches once it has passed the robot's awaited-code gate: the
// code's own handler(s) in table order, then the farm handler for every farm code. Codes with no
// handler (4114, 4435, 4577 and every code outside the table) reach none.
// Constant data; safe on any thread.
#pragma once

#include <vector>

#include "robot/ReplyHandlers.h"

namespace ZDEng {

std::vector<ReplyHandler> replyHandlersFor(int code);

}  // namespace ZDEng
