# The local link: frame format, packets, sockets and the bridge with its three threads.
list(APPEND ZDENG_SOURCES
  src/Trace.h
  src/Trace.cpp
  src/net/BoundedSemaphore.h src/net/BoundedSemaphore.cpp
  src/net/CActiveBridge.h src/net/CActiveBridge.cpp
  src/net/CActiveSocket.h src/net/CActiveSocket.cpp
  src/net/Frame.h src/net/Frame.cpp
  src/net/JsonBody.h src/net/JsonBody.cpp
  src/net/NetWorkListener.h
  src/net/PacketRef.h
  src/net/SocketPoller.h src/net/PollSocketPoller.cpp
  src/net/ZDPacket.h src/net/ZDPacket.cpp
)
