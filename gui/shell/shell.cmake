# The main frame, the position windows, the output pane and the engine listener's routing.
list(APPEND NORRWISP_GUI_SOURCES
  shell/AppTitle.h
  shell/BrowserHost.h
  shell/CChildFrame.h shell/CChildFrame.cpp
  shell/CMainFrame.h shell/CMainFrame.cpp
  shell/CNorrZandrelWindowDoc.h
  shell/ConsoleWriter.h shell/ConsoleWriter.cpp
  shell/CNorrZandrelWindowView.h shell/CNorrZandrelWindowView.cpp
  shell/COutputWnd.h shell/COutputWnd.cpp
  shell/EngineCommands.h shell/EngineCommands.cpp
  shell/EngineRouter.h shell/EngineRouter.cpp
  shell/GameControl.h shell/GameControl.cpp
  shell/LogEcho.h shell/LogEcho.cpp
  shell/NameSlots.h shell/NameSlots.cpp
  shell/PositionRegistry.h shell/PositionRegistry.cpp
  shell/PositionState.h shell/PositionState.cpp
  shell/ProgramLine.h shell/ProgramLine.cpp
  shell/ShellActions.h shell/ShellActions.cpp
  shell/PositionWindowContext.h
  shell/SharedPositions.h
  shell/Trace.h shell/Trace.cpp
)
