# The alerts that the state model's signals feed: a position not playing, a watchdog in its longest
# backoff or given up, the program stopping; and the line that tells of a calendar time that jumped. Included from gui/CMakeLists.txt (paths relative to gui/); their tests
# are in notify/tests, beside the channels that carry them.
list(APPEND NORRWISP_CORE_SOURCES
  alerts/ModelAlert.h alerts/ModelAlert.cpp
  alerts/PlayWatch.h alerts/PlayWatch.cpp
  alerts/ClockJumpWatch.h alerts/ClockJumpWatch.cpp
  alerts/BackoffWatch.h alerts/BackoffWatch.cpp
  alerts/GiveUpWatch.h alerts/GiveUpWatch.cpp
  alerts/StoppingAlert.h alerts/StoppingAlert.cpp
)
