# The engine facade and the listener boundary: the exported engine, its network listener.
list(APPEND ZDENG_SOURCES
  src/ZDEngine.cpp
  src/ZDNetWorkListener.h
  src/ZDNetWorkListener.cpp
)
