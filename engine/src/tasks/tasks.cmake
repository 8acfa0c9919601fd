# The task families: daily chores, backpack clean-up, mine collection and quest rewards, battles and
# arenas, the instanced activities (maze, guild realm, temple, single dungeons) and the farm.
list(APPEND ZDENG_SOURCES
  src/tasks/FollowUpTask.h
  src/tasks/ReplyOutcome.h
  src/tasks/ReplyOutcome.cpp
  src/tasks/DailyTasks.h
  src/tasks/DailyTasks.cpp
  src/tasks/BackpackTasks.h
  src/tasks/BackpackTasks.cpp
  src/tasks/MineQuestTasks.h
  src/tasks/MineQuestTasks.cpp
  src/tasks/BattleTasks.h
  src/tasks/BattleTasks.cpp
  src/tasks/DungeonTasks.h
  src/tasks/DungeonTasks.cpp
  src/tasks/FarmTasks.h
  src/tasks/FarmTasks.cpp
)
