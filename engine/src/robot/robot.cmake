list(APPEND ZDENG_SOURCES
  src/robot/ReplyHandlers.h
  src/robot/ReplyHandlersPending.cpp
)
