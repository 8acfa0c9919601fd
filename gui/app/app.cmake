# Start-up, shutdown, the version check and the engine handle: the options (and what they decide before
# the application exists: --help, --version, a window run without a display), the engine handle, the
# instance lock, the link secret and the version check in the core, the application object, the line
# commands (which press the windows' buttons), the parts' wiring and the web engine's environment with
# the windows.
list(APPEND NORRWISP_CORE_SOURCES
  app/AppOptions.h app/AppOptions.cpp
  app/ChromiumSandbox.h app/ChromiumSandbox.cpp
  app/CommandLineHelp.h app/CommandLineHelp.cpp
  app/EarlyOptions.h app/EarlyOptions.cpp
  app/EngineHandle.h app/ZDEngineHandle.cpp
  app/EngineSnapshot.h app/EngineSnapshot.cpp
  app/InstanceGuard.h app/InstanceGuard.cpp
  app/LinkSecret.h app/LinkSecret.cpp
  app/QtTranslations.h app/QtTranslations.cpp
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
# --version names the project's version.
set_source_files_properties(app/EarlyOptions.cpp PROPERTIES COMPILE_DEFINITIONS NORRWISP_VERSION="${PROJECT_VERSION}")
