# The engine listener's routing, the positions' shared state, the console and the trace (core), and the
# main frame, the position windows and the output pane (windows). BrowserHost, the position window's seam
# to its browser, is an interface without widgets, so the alerts in the core can follow its page
# messages.
list(APPEND NORRWISP_CORE_SOURCES
  shell/BrowserHost.h
  shell/ConsoleWriter.h shell/ConsoleWriter.cpp
  shell/EngineCommands.h shell/EngineCommands.cpp
  shell/EngineRouter.h shell/EngineRouter.cpp
  shell/LogEcho.h shell/LogEcho.cpp
  shell/NameSlots.h shell/NameSlots.cpp
  shell/PositionRegistry.h shell/PositionRegistry.cpp
  shell/PositionState.h shell/PositionState.cpp
  shell/MovieCallPacer.h shell/MovieCallPacer.cpp
  shell/ProgramLine.h shell/ProgramLine.cpp
  shell/SharedPositions.h
  shell/Trace.h shell/Trace.cpp
  shell/ViewSettings.h shell/ViewSettings.cpp
)
list(APPEND NORRWISP_GUI_SOURCES
  shell/AppTitle.h
  shell/CChildFrame.h shell/CChildFrame.cpp
  shell/CMainFrame.h shell/CMainFrame.cpp
  shell/CNorrZandrelWindowDoc.h
  shell/CNorrZandrelWindowView.h shell/CNorrZandrelWindowView.cpp
  shell/COutputWnd.h shell/COutputWnd.cpp
  shell/ElidedWidgets.h shell/ElidedWidgets.cpp
  shell/GameControl.h shell/GameControl.cpp
  shell/PositionWindowContext.h
  shell/ProgramIcon.h shell/ProgramIcon.cpp shell/icons/icons.qrc
  shell/ScreenFit.h shell/ScreenFit.cpp
  shell/ShellActions.h shell/ShellActions.cpp
  shell/ShellSettingsActions.h shell/ShellSettingsActions.cpp
)
