# Start-up, shutdown, the version check and the engine handle.
list(APPEND NORRWISP_GUI_SOURCES
  app/AppOptions.h app/AppOptions.cpp
  app/ChromiumSandbox.h app/ChromiumSandbox.cpp
  app/CNorrZandrelWindowApp.h app/CNorrZandrelWindowApp.cpp
  app/ControlChannel.h app/ControlChannel.cpp
  app/EngineHandle.h app/ZDEngineHandle.cpp
  app/InstanceGuard.h app/InstanceGuard.cpp
  app/LinkSecret.h app/LinkSecret.cpp
  app/ShellParts.h app/ShellParts.cpp
  app/VersionCheck.h app/VersionCheck.cpp
  app/VersionClient.h app/VersionClient.cpp
  app/WebEngineEnvironment.h app/WebEngineEnvironment.cpp
)
