# Daily chores, backpack clean-up, mine collection and quest rewards.
list(APPEND ZDENG_SOURCES
  src/tasks/FollowUpTask.h
  src/tasks/DailyTasks.h
  src/tasks/DailyTasks.cpp
  src/tasks/BackpackTasks.h
  src/tasks/BackpackTasks.cpp
  src/tasks/MineQuestTasks.h
  src/tasks/MineQuestTasks.cpp
)
