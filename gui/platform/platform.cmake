# The program's few direct uses of the operating system.
list(APPEND NORRWISP_GUI_SOURCES
  platform/TerminationSignals.h platform/TerminationSignals.cpp
)
