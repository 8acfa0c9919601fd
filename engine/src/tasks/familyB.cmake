# Battles and arenas, the instanced activities (maze, guild realm, temple, single dungeons) and the farm.
list(APPEND ZDENG_SOURCES
  src/tasks/ReplyOutcome.h
  src/tasks/ReplyOutcome.cpp
  src/tasks/BattleTasks.h
  src/tasks/BattleTasks.cpp
  src/tasks/DungeonTasks.h
  src/tasks/DungeonTasks.cpp
  src/tasks/FarmTasks.h
  src/tasks/FarmTasks.cpp
)
