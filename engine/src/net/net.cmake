# The local link: frame format, packets, sockets and the bridge with its three threads.
list(APPEND ZDENG_SOURCES
  src/Trace.h
  src/Trace.cpp
  src/net/BoundedSemaphore.h
  src/net/CActiveBridge.h
  src/net/CActiveSocket.h
  src/net/Frame.h
  src/net/NetWorkListener.h
  src/net/PacketRef.h
  src/net/SocketPoller.h
  src/net/ZDPacket.h
)
