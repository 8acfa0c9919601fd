# The local link: frame format, packets, sockets and the bridge with its three threads. The socket calls
# and thread names are those of the platform (NORRWISP_PLATFORM: posix or win): SocketSystem.h and
# ThreadName.h from its folder, and the wake channel's source of its name.
list(APPEND ZDENG_SOURCES
  src/Trace.h
  src/Trace.cpp
  src/net/BoundedSemaphore.h src/net/BoundedSemaphore.cpp
  src/net/CActiveBridge.h src/net/CActiveBridge.cpp
  src/net/CActiveSocket.h src/net/CActiveSocket.cpp
  src/net/DispatchPlacement.h src/net/DispatchPlacement.cpp
  src/net/Frame.h src/net/Frame.cpp
  src/net/JsonBody.h src/net/JsonBody.cpp
  src/net/NetWorkListener.h
  src/net/PacketRef.h
  src/net/SocketPoller.h src/net/PollSocketPoller.cpp
  src/net/SocketLibrary.h src/net/SocketLibrary.cpp
  src/net/WakeChannel.h src/net/WakeChannel_${NORRWISP_PLATFORM}.cpp
  src/net/${NORRWISP_PLATFORM}/SocketSystem.h
  src/net/${NORRWISP_PLATFORM}/ThreadName.h
  src/net/${NORRWISP_PLATFORM}/ThreadPlacement.h
  src/net/ThreadCache.h src/net/ThreadCache.cpp
  src/net/ZDPacket.h src/net/ZDPacket.cpp
)
