# The program's few direct uses of the operating system.
list(APPEND NORRWISP_CORE_SOURCES
  platform/PrivateFiles.h platform/PrivateFiles.cpp
  platform/StandardInputLines.h platform/StandardInputLines.cpp
  platform/ProcessUsage.h platform/ProcessUsage.cpp
  platform/SocketIo.h platform/SocketIo.cpp
  platform/TerminationSignals.h platform/TerminationSignals.cpp
)
