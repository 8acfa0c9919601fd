list(APPEND ZDENG_SOURCES
  src/robot/BasicRobot.h
  src/robot/BasicRobot.cpp
  src/robot/TaskRobot.h
  src/robot/TaskRobot.cpp
  src/robot/JsonRead.h
  src/robot/ReadyIds.h
  src/robot/ReadyIds.cpp
  src/robot/RobotSnapshot.h
  src/robot/RobotSnapshot.cpp
  src/robot/PlayerInfoFill.h
  src/robot/PlayerInfoFill.cpp
  src/robot/ReplyEnvelope.h
  src/robot/ReplyEnvelope.cpp
  src/robot/ReplyRoutes.h
  src/robot/ReplyRoutes.cpp
  src/robot/ReplyHandlers.h
)
