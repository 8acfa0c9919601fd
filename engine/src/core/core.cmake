# The engine facade and the listener boundary: the exported engine, its insides, its network listener.
list(APPEND ZDENG_SOURCES
  src/ZDEngine.cpp
  src/ZDEngineImpl.h
  src/ZDEngineImpl.cpp
  src/ZDNetWorkListener.h
  src/ZDNetWorkListener.cpp
)
