list(APPEND ZDENG_SOURCES
  src/task/TaskTimer.h
  src/task/PacketCodes.h
  src/task/TaskCatalogue.h
  src/task/BasicTask.h
  src/task/BasicTask.cpp
  src/task/PeriodicTask.h
  src/task/PeriodicTask.cpp
  src/task/WatingTaskQueue.h
  src/task/WatingTaskQueue.cpp
  src/task/RobotSettings.h
  src/task/RobotSettings.cpp
  src/task/PlayerInfoTask.h
  src/task/PlayerInfoTask.cpp
)
