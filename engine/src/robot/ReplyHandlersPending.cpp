// Handlers whose task family has not been written yet: they accept the reply and do nothing.
// A family that implements its handlers removes them from here.
#include "robot/ReplyHandlers.h"

namespace ZDEng {


}  // namespace ZDEng
