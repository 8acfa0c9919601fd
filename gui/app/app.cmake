# Start-up, shutdown, the version check and the engine handle: the options, the engine handle, the
# instance lock, the link secret and the version check in the core, the application object, the line
# commands (which press the windows' buttons), the parts' wiring and the web engine's environment with
# the windows.
list(APPEND NORRWISP_CORE_SOURCES
  app/AppOptions.h app/AppOptions.cpp
  app/ChromiumSandbox.h app/ChromiumSandbox.cpp
  app/EngineHandle.h app/ZDEngineHandle.cpp
  app/InstanceGuard.h app/InstanceGuard.cpp
  app/LinkSecret.h app/LinkSecret.cpp
  app/VersionCheck.h app/VersionCheck.cpp
  app/VersionClient.h app/VersionClient.cpp
)
list(APPEND NORRWISP_GUI_SOURCES
  app/CNorrZandrelWindowApp.h app/CNorrZandrelWindowApp.cpp
  app/ControlChannel.h app/ControlChannel.cpp
  app/ChatParts.h app/ChatParts.cpp
  app/ShellParts.h app/ShellParts.cpp
  app/WebEngineEnvironment.h app/WebEngineEnvironment.cpp
)
