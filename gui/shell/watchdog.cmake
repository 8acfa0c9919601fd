# The position watchdog: notices a stalled position and reloads its game page.
list(APPEND NORRWISP_CORE_SOURCES
  shell/IniSwitch.h shell/IniSwitch.cpp
  shell/PositionWatchdog.h shell/PositionWatchdog.cpp
  shell/RobotSnapshot.h shell/RobotSnapshot.cpp
  shell/WatchdogSettings.h shell/WatchdogSettings.cpp
)
